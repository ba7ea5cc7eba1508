// The capture menu of main-menu option 1: new capture (11), continued capture
// (12), correction (13), deletion (14) and the end of capture (19).
#pragma once

#include "core/session.h"

namespace core {

// Entered with the work file open. Runs the options the operator confirms, each
// allowed only when RecordCount says there is something to work on, and redraws
// itself whenever an option comes back. Option 19 closes the work file and
// returns. A confirmed new capture over existing data empties the work file
// before the header screen is shown.
void CaptureMenu(CaptureSession& session);

}  // namespace core
