// The listing of BAJAS02.DAT: its page header and detail line as layouts the
// core builds, and its total line.
#pragma once

#include <string>
#include <string_view>

#include "core/listing.h"

namespace termination {

extern const core::PageHeaderLayout kPageHeader;
extern const core::DetailLayout kDetail;
std::string TerminationTotalLine(std::string_view count);

}  // namespace termination
