// PELDRANO's capture screen of thirteen fields.
#pragma once

#include "core/notice_screen.h"
#include "reentry/record.h"

namespace reentry {

extern const core::NoticeScreen kNoticeScreen;

}  // namespace reentry
