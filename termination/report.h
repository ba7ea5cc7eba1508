// The listing of BAJAS02.DAT: page header, detail line and total, without CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/profile.h"

namespace termination {

std::vector<std::string> TerminationPageHeader(const core::ReportInputs& inputs);
std::string TerminationDetailLine(int sequence, std::string_view disketteLine);
std::string TerminationTotalLine(std::string_view count);

}  // namespace termination
