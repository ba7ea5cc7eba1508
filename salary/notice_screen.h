// TORVELIS's capture screen of twelve fields.
#pragma once

#include "core/notice_screen.h"

namespace salary {

extern const core::NoticeScreen kNoticeScreen;

}  // namespace salary
