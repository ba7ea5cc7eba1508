// The listing of REINGRES: page header, detail line and total, without CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/profile.h"

namespace reentry {

std::vector<std::string> ReentryPageHeader(const core::ReportInputs& inputs);
std::string ReentryDetailLine(int sequence, std::string_view disketteLine);
std::string ReentryTotalLine(std::string_view count);

}  // namespace reentry
