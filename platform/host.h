// The machine a program's main() runs on: the Linux terminal or the Windows
// console, whichever this build is for.
#pragma once

#include <functional>

#include "platform/machine.h"

#ifdef _WIN32
#include "platform/windows/windows_machine.h"
#else
#include "platform/linux/linux_machine.h"
#endif

namespace platform {

// Builds the machine (on failure says why on standard error and returns 1),
// runs the program, gives the terminal or console back and returns the result.
inline int RunOnHost(const std::function<int(Machine&)>& program) {
#ifdef _WIN32
  return RunOnWindows(program);
#else
  return RunOnLinux(program);
#endif
}

}  // namespace platform
