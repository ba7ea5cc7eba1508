// The machine a program's main() runs on: the Linux terminal or the Windows
// console, whichever this build is for.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/machine.h"

#ifdef _WIN32
#include "platform/windows/printer.h"
#include "platform/windows/windows_machine.h"
#else
#include "platform/linux/linux_machine.h"
#include "platform/linux/printer.h"
#endif

namespace platform {

// The printer sink the environment names, for the programs that print (they
// alone link the printer library).
inline std::unique_ptr<Printer> MakeHostPrinter() {
#ifdef _WIN32
  return MakeWindowsPrinter();
#else
  return MakePrinter();
#endif
}

// Answers --help and --version, or builds the machine (on failure says why on
// standard error and returns 1), runs the program, gives the terminal or
// console back and returns the result. Without a printer maker the printer
// never takes a job (24).
inline int RunOnHost(int argc, char** argv, std::string_view summary, const std::function<int(Machine&)>& program,
                     const std::function<std::unique_ptr<Printer>()>& makePrinter = nullptr) {
#ifdef _WIN32
  return RunOnWindows(argc, argv, summary, program, makePrinter);
#else
  return RunOnLinux(argc, argv, summary, program, makePrinter);
#endif
}

}  // namespace platform
