// CUSTAVEN's notice screen: eight fields, the termination cause among them, and
// its deletion mark.
#pragma once

#include "core/profile.h"
#include "core/records.h"
#include "core/session.h"

namespace termination {

bool TerminationNoticeScreen(core::CaptureSession& session, core::NoticeScreenUse use);
// Blanks all eight fields; the reserved bytes stay as they are.
void TerminationMarkDeleted(core::Record& notice);

}  // namespace termination
