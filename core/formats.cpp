#include "core/formats.h"

namespace core {
namespace {

struct Field {
  enum Kind { kNone, kNumber, kWholeText, kFixedText } kind = kNone;
  size_t length = 0;  // characters of the template the field takes
  bool thousands = false;
};

// A backslash field is two backslashes with nothing but spaces between them.
size_t FixedFieldLength(std::string_view pattern, size_t at) {
  for (size_t i = at + 1; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') return i - at + 1;
    if (pattern[i] != ' ') return 0;
  }
  return 0;
}

// A number field is a run of "#", with "," allowed only between two "#".
Field NumberField(std::string_view pattern, size_t at) {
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

std::string WithThousands(std::string digits) {
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

std::string Magnitude(long value) {
  unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  return std::to_string(magnitude);
}

std::string FormatNumber(long value, const Field& field) {
  std::string digits = Magnitude(value);
  if (field.thousands) digits = WithThousands(digits);
  if (value < 0) digits.insert(0, "-");
  if (digits.size() > field.length) return "%" + digits;
  return std::string(field.length - digits.size(), ' ') + digits;
}

std::string FormatValueIn(const FormatValue& value, const Field& field) {
  if (field.kind == Field::kNumber) {
    if (const long* number = std::get_if<long>(&value)) return FormatNumber(*number, field);
    return std::string(std::get<std::string_view>(value));
  }
  if (const long* number = std::get_if<long>(&value)) return PlainNumber(*number);
  std::string_view text = std::get<std::string_view>(value);
  if (field.kind == Field::kWholeText) return std::string(text);
  return Fixed(text, static_cast<int>(field.length));
}

}  // namespace

std::string Using(std::string_view pattern, std::initializer_list<FormatValue> values) {
  std::string out;
  const FormatValue* next = values.begin();
  for (size_t at = 0; at < pattern.size();) {
    Field field = FieldAt(pattern, at);
    if (field.kind == Field::kNone) {
      out += pattern[at++];
      continue;
    }
    if (next == values.end()) break;
    out += FormatValueIn(*next++, field);
    at += field.length;
  }
  return out;
}

std::string PlainNumber(long value) {
  return (value < 0 ? "-" : " ") + Magnitude(value) + " ";
}

std::string Fixed(std::string_view text, int width) {
  if (width <= 0) return "";
  std::string out(text.substr(0, static_cast<size_t>(width)));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

std::string ZeroFilled(long value, int width) {
  std::string digits = std::to_string(value < 0 ? 0 : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return digits;
}

}  // namespace core
