// The machine a program's main() runs on: the Linux terminal or the Windows
// console, whichever this build is for.
#pragma once

#include <ctime>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/today.h"

#ifdef _WIN32
#include "platform/windows/files.h"
#include "platform/windows/printer.h"
#include "platform/windows/text.h"
#include "platform/windows/windows_machine.h"
#else
#include "platform/linux/files.h"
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

// The files a command run without a terminal works on: those of the current
// directory and drive A as the programs see them, or those of another
// directory (for a file named by its path).
inline std::unique_ptr<Files> MakeHostFiles() {
#ifdef _WIN32
  return std::make_unique<WindowsFiles>();
#else
  return std::make_unique<LinuxFiles>();
#endif
}
inline std::unique_ptr<Files> MakeHostFilesIn(const std::string& directory) {
#ifdef _WIN32
  static FileCalls calls;
  return std::make_unique<WindowsFiles>(directory, directory, calls);
#else
  return std::make_unique<LinuxFiles>(directory, directory);
#endif
}

// Today as the programs take it: TODAY's pin, or the clock. False, with the
// refusal line, when TODAY is not a date.
inline bool HostToday(Date& today, std::string& error) {
#ifdef _WIN32
  const std::string pin = EnvironmentValue(L"TODAY");
#else
  const char* value = std::getenv("TODAY");
  const std::string pin = value != nullptr ? value : "";
#endif
  std::optional<Date> pinned;
  if (!PinnedToday(pin, pinned, error)) return false;
  if (pinned) {
    today = *pinned;
    return true;
  }
  std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  today = {local->tm_mday, local->tm_mon + 1, local->tm_year + 1900};
  return true;
}

// Answers --help and --version, or builds the machine (on failure says why on
// standard error and returns 1), runs the program, gives the terminal or
// console back and returns the result. Without a printer maker the printer
// never takes a job (24).
inline int RunOnHost(int argc, char** argv, std::string_view summary, const std::function<int(Machine&)>& program,
                     const std::function<std::unique_ptr<Printer>()>& makePrinter = nullptr,
                     std::string_view commands = {}) {
#ifdef _WIN32
  return RunOnWindows(argc, argv, summary, program, makePrinter, commands);
#else
  return RunOnLinux(argc, argv, summary, program, makePrinter, commands);
#endif
}

}  // namespace platform
