// The editors of the two identifiers typed as digits: the social security
// number and the guide number (both declared in field_editor.h). What can be
// asked of them without a screen is declared here.
#pragma once

#include <string_view>

namespace fields {

// The guide number groups the institute hands out.
bool IsGuideGroup(std::string_view group);

}  // namespace fields
