// The output formats the screens, the files and the listings share.
//
// A template prints its values into fixed places: a run of "#" is a number
// right-aligned in as many columns ("####"), with a "," between the "#"s it
// takes a thousands comma ("#,###" is five columns); "&" is the whole text of a
// value; a backslash, spaces and a backslash is a text of that many columns,
// padded or cut; every other character is printed as it stands, trailing spaces
// included. A number too wide for its field is printed whole after a "%", and
// pushes the rest of the line to the right.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace core {

using FormatValue = std::variant<long, std::string_view>;

// Fills the template's fields with the values, in order. Output stops before the
// first field left without a value; values beyond the last field are ignored.
// A text given to a number field is printed as "&" prints it, a number given to
// a text field as PlainNumber prints it.
std::string Using(std::string_view pattern, std::initializer_list<FormatValue> values);
// The same, added to the end of `out`: a line made of several parts is built
// in one string.
void AppendUsing(std::string& out, std::string_view pattern, std::initializer_list<FormatValue> values);

// A number printed without a template: the sign position (a space when not
// negative), the digits, one space. 7 -> " 7 ", -7 -> "-7 ".
std::string PlainNumber(long value);

// Text left-justified in `width` columns, padded with spaces or cut.
std::string Fixed(std::string_view text, int width);
void AppendFixed(std::string& out, std::string_view text, int width);

// Decimal digits, no sign, zeros in front up to `width` (7 -> "000007" for 6).
// A negative value counts as 0.
std::string ZeroFilled(long value, int width);

}  // namespace core
