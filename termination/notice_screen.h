// CUSTAVEN's notice screen: eight fields, the termination cause among them.
#pragma once

#include "core/notice_screen.h"

namespace termination {

extern const core::NoticeScreen kNoticeScreen;

}  // namespace termination
