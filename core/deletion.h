// Capture option 14: notices that should not be filed are marked deleted in
// place. They keep their numbers until the rebuild after the diskette file, and
// every reader of the work file skips them.
#pragma once

#include <string>

#include "core/records.h"
#include "core/session.h"

namespace core {

// Entered with the work file open and RecordCount at least 2. Asks for a notice
// number, shows the notice through the program's notice screen and, on "S",
// writes the program's deletion mark into it; then asks again. Returns to the
// capture menu when the operator types 9999.
void RecordDeletion(CaptureSession& session);

// The name as the deletion screen shows it: the three names without their
// trailing spaces, one space between each two, cut to 27 characters.
std::string DeletionScreenName(const Record& notice);

}  // namespace core
