// The lines of BAJAS02.DAT, each without its CR LF, and what the rebuild keeps
// of a notice.
#pragma once

#include <string>

#include "core/records.h"

namespace termination {

std::string TerminationDisketteLine(const core::EmployerHeader& header, const core::Record& notice);
std::string TerminationSummaryLine(const core::EmployerHeader& header, int count);
void TerminationRebuildCopy(const core::Record& from, core::Record& to);

}  // namespace termination
