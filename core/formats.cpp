/*
 * Turns numbers and texts into column-aligned output, appended to the caller's string. AppendUsing
 * walks a template from left to right: FieldAt measures the field at the current position,
 * AppendValueIn prints the next value into it, and text that opens no field is copied in runs.
 * Number text comes from Digits, which fills a small local buffer, so sign and commas are settled
 * before widths are compared. Nothing is kept between calls.
 */
#include "core/formats.h"

#include <charconv>
#include <iterator>

namespace core {
namespace {

struct Field {
  enum Kind { kNone, kNumber, kWholeText, kFixedText } kind = kNone;
  size_t length = 0;  // characters of the template the field takes
  bool thousands = false;
};

// A backslash field is two backslashes with nothing but spaces between them.
size_t FixedFieldLength(std::string_view pattern, size_t at) {
  // The length counts both backslashes, so two of them around two spaces give 4. A 0 means no pair
  // closes here, and FieldAt then leaves the backslash as plain text.
  for (size_t i = at + 1; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') return i - at + 1;
    if (pattern[i] != ' ') return 0;
  }
  return 0;
}

// A number field is a run of "#", with "," allowed only between two "#".
Field NumberField(std::string_view pattern, size_t at) {
  // The length includes the commas: "#,###" gives 5. In "###, " the comma has no "#" after it, so
  // the field stops at 3 and the comma is printed as text.
  Field field{Field::kNumber, 0, false};
  size_t i = at;
  while (i < pattern.size()) {
    if (pattern[i] == '#') {
      ++i;
    } else if (pattern[i] == ',' && i + 1 < pattern.size() && pattern[i + 1] == '#') {
      field.thousands = true;
      ++i;
    } else {
      break;
    }
  }
  field.length = i - at;
  return field;
}

// Must name every character FieldAt has a case for: AppendUsing skips ahead with it, and a missing
// one would be copied as plain text.
bool CanOpenField(char c) { return c == '#' || c == '&' || c == '\\'; }

Field FieldAt(std::string_view pattern, size_t at) {
  switch (pattern[at]) {
    case '#': return NumberField(pattern, at);
    case '&': return {Field::kWholeText, 1, false};
    case '\\':
      if (size_t length = FixedFieldLength(pattern, at)) return {Field::kFixedText, length, false};
      return {};
    default: return {};
  }
}

// The digits of any long, with a comma for every three and the sign.
struct NumberText {
  // The longest 64-bit value takes 19 digits, 6 commas and a sign, 26 characters in all. Text()
  // points into this array, so the view is good only while the object lives.
  char text[32];
  size_t size = 0;
  std::string_view Text() const { return {text, size}; }
};

// The value's digits, a "-" in front when negative, a comma between every
// three from the right when asked for.
NumberText Digits(long value, bool thousands) {
  NumberText number;
  // Negated as unsigned, because the lowest long has no positive counterpart and negating it as a
  // long would overflow.
  unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  char* out = number.text;
  if (value < 0) *out++ = '-';
  if (!thousands) {
    number.size = static_cast<size_t>(std::to_chars(out, std::end(number.text), magnitude).ptr - number.text);
    return number;
  }
  char digits[24];
  auto count = static_cast<size_t>(std::to_chars(digits, std::end(digits), magnitude).ptr - digits);
  for (size_t i = 0; i < count; ++i) {
    // A comma goes in wherever a multiple of three digits is left: 1234567 gets one with 6 left
    // and one with 3 left. The test for i > 0 keeps 123456 from starting with a comma.
    if (i > 0 && (count - i) % 3 == 0) *out++ = ',';
    *out++ = digits[i];
  }
  number.size = static_cast<size_t>(out - number.text);
  return number;
}

void AppendNumber(std::string& out, long value, const Field& field) {
  NumberText number = Digits(value, field.thousands);
  std::string_view text = number.Text();
  // Sign and commas count towards the width: -1234 is five characters, so "####" gives "%-1234".
  if (text.size() > field.length) {
    out += '%';
  } else {
    out.append(field.length - text.size(), ' ');
  }
  out += text;
}

void AppendPlainNumber(std::string& out, long value) {
  if (value >= 0) out += ' ';
  out += Digits(value, false).Text();
  out += ' ';
}

void AppendValueIn(std::string& out, const FormatValue& value, const Field& field) {
  const long* number = std::get_if<long>(&value);
  if (field.kind == Field::kNumber) {
    if (number != nullptr) return AppendNumber(out, *number, field);
    out += std::get<std::string_view>(value);
    return;
  }
  if (number != nullptr) return AppendPlainNumber(out, *number);
  std::string_view text = std::get<std::string_view>(value);
  if (field.kind == Field::kWholeText) {
    out += text;
  } else {
    AppendFixed(out, text, static_cast<int>(field.length));
  }
}

}  // namespace

void AppendUsing(std::string& out, std::string_view pattern, std::initializer_list<FormatValue> values) {
  const FormatValue* next = values.begin();
  for (size_t at = 0; at < pattern.size();) {
    Field field = FieldAt(pattern, at);
    // The character at `at` is taken as plain even if it is a backslash that opened no field, so
    // each round moves forward.
    if (field.kind == Field::kNone) {
      // The plain text up to the next character that could open a field goes at once.
      size_t plain = at + 1;
      while (plain < pattern.size() && !CanOpenField(pattern[plain])) ++plain;
      out.append(pattern.substr(at, plain - at));
      at = plain;
      continue;
    }
    if (next == values.end()) break;
    AppendValueIn(out, *next++, field);
    // Moves on by the field's width in the template, however many characters were printed.
    at += field.length;
  }
}

std::string Using(std::string_view pattern, std::initializer_list<FormatValue> values) {
  std::string out;
  out.reserve(pattern.size());
  AppendUsing(out, pattern, values);
  return out;
}

std::string PlainNumber(long value) {
  std::string out;
  AppendPlainNumber(out, value);
  return out;
}

std::string Fixed(std::string_view text, int width) {
  std::string out;
  AppendFixed(out, text, width);
  return out;
}

void AppendFixed(std::string& out, std::string_view text, int width) {
  // Must come before the cast: a negative width would turn into a huge column count.
  if (width <= 0) return;
  const size_t columns = static_cast<size_t>(width);
  const size_t copied = text.size() < columns ? text.size() : columns;
  out.append(text.data(), copied);
  out.append(columns - copied, ' ');
}

std::string ZeroFilled(long value, int width) {
  NumberText number = Digits(value < 0 ? 0 : value, false);
  std::string_view digits = number.Text();
  std::string out;
  // Compared as int, so a width below the digit count, or a negative one, adds no zeros instead of
  // wrapping around.
  if (static_cast<int>(digits.size()) < width) out.assign(static_cast<size_t>(width) - digits.size(), '0');
  out += digits;
  return out;
}

}  // namespace core
