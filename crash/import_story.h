// The import as a crash story: a PELDRANO work file with a header and two
// notices, a CSV of three more rows beside it, and --importar. Wherever the
// run is cut, the next run finds the two notices alone or all five, never a
// part of the import; once the import has said it added them, all five.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace crash {

// The work file before the import and the table it imports ("nomina.csv"):
// three rows, or, when `refusedAtTheEnd`, five hundred good rows and a last
// one with a wrong check digit, so that blocks of notices have gone past the
// count before the refusal. Such a table adds nothing in any state.
void PrepareImport(platform::Files& files, bool refusedAtTheEnd = false);
// --importar nomina.csv; "imported" is reached once the command has said so.
void PlayImport(platform::Files& files, const std::function<void(const std::string&)>& reached);
std::vector<std::string> CheckImport(platform::Files& files, const std::set<std::string>& reached,
                                     bool refusedAtTheEnd = false);

}  // namespace crash
