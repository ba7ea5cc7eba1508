// The employer header screen that every capture pass (options 11, 12 and 13)
// starts with, and the common movement date question that ends it.
#pragma once

#include "core/session.h"

namespace core {

// Runs the screen for session.captureOption. Option 11 types a new header;
// options 12 and 13 show the stored one for confirmation and, when asked,
// correction. Returns false when the operator typed zeros for the registration
// number with no header in memory: nothing was written and the caller goes back
// to the capture menu. Otherwise the header is stored as the option requires
// (option 11 always, 12 and 13 only when corrected), the common movement date
// is settled, CurrentNoticeNumber is 0 for option 13 and NoticeCount + 1
// otherwise, and true is returned.
bool EmployerHeaderScreen(CaptureSession& session);

// The question whether all notices of this pass share one movement date; leaves
// session.commonMovementDate as the accepted date or eight spaces.
void CommonMovementDateQuestion(CaptureSession& session);

}  // namespace core
