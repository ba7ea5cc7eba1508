#include "console/text.h"

#include <cstdio>

namespace console {

std::string Trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string TrimmedRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string ScreenDate(platform::Date date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.day % 100, date.month % 100, date.year % 10000);
  return text;
}

}  // namespace console
