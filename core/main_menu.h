// The capture program's main menu and its options.
#pragma once

#include "core/session.h"

namespace core {

// Draws the menu and runs options until the operator answers 9; then every file
// is closed and the launcher is started in this program's place. Returns only
// if starting the launcher failed and the error handler let the run go on.
void MainMenu(CaptureSession& session);

}  // namespace core
