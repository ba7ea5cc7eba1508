/*
 * Checks and converts the digits by hand, consulting neither clock nor locale; PinnedToday adds
 * the empty case and the refusal text to ParseToday.
 */
#include "platform/today.h"

namespace platform {
namespace {

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month indexes the table, so it must already be 1 to 12; ParseToday tests it before
  // calling.
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<Date> ParseToday(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  auto number = [&](size_t at, size_t length) {
    int value = 0;
    for (size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  // 29021996 gives 29, 2 and 1996, a leap year, so it passes; 29021900 is refused.
  Date date{number(0, 2), number(2, 2), number(4, 4)};
  if (date.year < 1 || date.month < 1 || date.month > 12) return std::nullopt;
  if (date.day < 1 || date.day > DaysIn(date.month, date.year)) return std::nullopt;
  return date;
}

bool PinnedToday(std::string_view value, std::optional<Date>& today, std::string& error) {
  today.reset();
  if (value.empty()) return true;
  today = ParseToday(value);
  if (!today) error = "TODAY=" + std::string(value) + " no es una fecha de la forma DDMMAAAA";
  return today.has_value();
}

}  // namespace platform
