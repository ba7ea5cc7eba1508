// The lines of REINGRES: one 168-character line per live notice and the summary
// line, each given without its CR LF.
#pragma once

#include <string>

#include "core/records.h"

namespace reentry {

std::string ReentryDisketteLine(const core::EmployerHeader& header, const core::Record& notice);
std::string ReentrySummaryLine(const core::EmployerHeader& header, int count);
void ReentryRebuildCopy(const core::Record& from, core::Record& to);

}  // namespace reentry
