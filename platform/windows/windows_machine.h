// The real Windows machine: the console, the system clock, the files of the
// current folder and drive A, the printer sink and program starts in the same console.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/windows/console.h"
#include "platform/windows/devices.h"
#include "platform/windows/files.h"

namespace platform {

class WindowsMachine {
 public:
  // Takes the console. nullptr, with a one-line reason, when the program
  // cannot run here: standard input is not a console, TODAY is set, not
  // empty, and not a date DDMMAAAA, or a program that prints is given a .pdf
  // file as its printer. Without a printer maker the printer never takes a
  // job (24).
  static std::unique_ptr<WindowsMachine> Create(std::string& error, const std::string& name,
                                                const std::function<std::unique_ptr<Printer>()>& makePrinter = nullptr);
  WindowsMachine(const WindowsMachine&) = delete;
  WindowsMachine& operator=(const WindowsMachine&) = delete;
  // Shows the last screen and gives the console back.
  ~WindowsMachine();

  Machine& machine() { return machine_; }
  // Shows the last screen and gives the console back; safe to call again.
  void GiveBack();
  // Why the program could not go on (a program that could not be started),
  // as one line for standard error; "" if nothing failed.
  const std::string& FailureReason() const { return programs_.LastFailure(); }
  // See ProcessPrograms::ReportOnStandardError.
  void ReportOnStandardError(const std::string& line) { programs_.ReportOnStandardError(line); }

 private:
  WindowsMachine(std::unique_ptr<ConsoleSession> console, std::optional<Date> today, std::unique_ptr<Printer> printer,
                 const std::string& name);

  std::unique_ptr<ConsoleSession> console_;
  ConsoleScreen screen_;
  ConsoleKeyboard keyboard_;
  WindowsClock clock_;
  BeepSpeaker speaker_;
  WindowsFiles files_;
  std::unique_ptr<Printer> printer_;
  ProcessPrograms programs_;
  Machine machine_;
};

// What every main() is on Windows (see RunOnHost): the same answers to
// --help and --version as on Linux, then the program in the console.
int RunOnWindows(int argc, char** argv, std::string_view summary, const std::function<int(Machine&)>& program,
                 const std::function<std::unique_ptr<Printer>()>& makePrinter = nullptr,
                 std::string_view commands = {});

}  // namespace platform
