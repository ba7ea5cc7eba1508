// ZIZOD: one screen of operating notes; any key goes back to VELTRAM.
#pragma once

#include "console/console.h"
#include "platform/machine.h"

namespace launcher {

// Shows the notes, waits for a key and starts VELTRAM in its place. Returns 1
// only when VELTRAM could not be started.
int RunHelp(platform::Machine& machine, console::Console& console);

}  // namespace launcher
