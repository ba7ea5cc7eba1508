// The listing of SALARIOS: page header, detail line and total, without CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/profile.h"

namespace salary {

std::vector<std::string> SalaryPageHeader(const core::ReportInputs& inputs);
std::string SalaryDetailLine(int sequence, std::string_view disketteLine);
std::string SalaryTotalLine(std::string_view count);

}  // namespace salary
