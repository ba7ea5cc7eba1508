// The field routines of the notice screens: each writes its frame and hint at the
// row it is given, reads until the value is acceptable, and returns the value as
// it is stored. The caller decides whether to go on to the next field or back to
// the confirmation.
#pragma once

#include <string>

#include "console/console.h"
#include "console/entry.h"

namespace fields {

// 27 characters, padded with spaces. Paternal surname and given name refuse an
// empty value; the maternal surname accepts it (27 spaces).
std::string PaternalSurnameField(console::Console& console, int row);
std::string MaternalSurnameField(console::Console& console, int row);
std::string GivenNameField(console::Console& console, int row);
// The three names joined for the listings, 50 characters: each without its
// trailing spaces, one space between two, cut to 50, padded with spaces.
std::string BuildFullName(std::string_view paternal, std::string_view maternal, std::string_view given);
inline constexpr int kFullNameLength = 50;
// The same into 50 characters of a line being built, without allocating.
void WriteFullName(char* out, std::string_view paternal, std::string_view maternal, std::string_view given);

// One digit: worker type 1-3, salary type 0-2.
std::string WorkerTypeField(console::Console& console, console::EntryAnswer& entry, int row = 12);
std::string SalaryTypeField(console::Console& console, console::EntryAnswer& entry, int row = 13);
// Six digits IIIIDD, above zero.
std::string DailySalaryField(console::Console& console, int row = 11);

}  // namespace fields
