// The rules of the salary editor (SalaryEditor is declared with its family in
// field_editor.h): the amount is typed as 9999.99 and returned as the six
// digits IIIIDD, in hundredths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fields {

// The text as Enter completes it: digits without a point are hundredths ("5"
// is 0000.05, "123" is 0001.23); a point with fewer than two decimals gets its
// zeros ("1234.5" is 1234.50). Nothing when the text cannot be completed to
// the form 9999.99.
std::optional<std::string> CompletedSalary(std::string_view text);

}  // namespace fields
