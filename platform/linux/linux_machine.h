// The real machine: the terminal, the system clock, the files of the current
// directory and drive A, the printer sink and program starts by exec.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/devices.h"
#include "platform/linux/files.h"
#include "platform/linux/terminal.h"
#include "platform/machine.h"

namespace platform {

// Makes the printer sink. Only the programs that print pass one, so that the
// others do not carry the PDF and CUPS libraries.
using PrinterMaker = std::function<std::unique_ptr<Printer>()>;

class LinuxMachine {
 public:
  // Takes over the terminal. nullptr, with a one-line reason, when the program
  // cannot run here: standard input is not a terminal, TERM is unset or
  // "dumb", the locale is not UTF-8, or TODAY is set, not empty, and not a
  // date DDMMAAAA. Without a printer maker the printer never takes a job (24).
  static std::unique_ptr<LinuxMachine> Create(std::string& error, const PrinterMaker& makePrinter = nullptr);
  LinuxMachine(const LinuxMachine&) = delete;
  LinuxMachine& operator=(const LinuxMachine&) = delete;
  // Shows the last screen and gives the terminal back.
  ~LinuxMachine();

  Machine& machine() { return machine_; }
  // Why the program could not go on, for standard error once the terminal is
  // given back; "" when nothing failed.
  const std::string& FailureReason() const { return programs_.LastFailure(); }

 private:
  LinuxMachine(std::unique_ptr<TtySession> terminal, std::optional<Date> today, std::unique_ptr<Printer> printer);

  std::unique_ptr<TtySession> terminal_;
  TerminalScreen screen_;
  TerminalKeyboard keyboard_;
  SystemClock clock_;
  TerminalSpeaker speaker_;
  LinuxFiles files_;
  std::unique_ptr<Printer> printer_;
  ExecPrograms programs_;
  Machine machine_;
};

// What every main() is: answers --help and --version (with `summary` as the
// program's one-line description) or refuses any other argument, before
// anything else is touched; then builds the machine (on failure prints the
// reason on one line of standard error and returns 1), runs the program,
// gives the terminal back and returns the program's result; a program that
// ends with 1 because another could not be started says so on one line of
// standard error too. Without a printer maker the printer never takes a job.
int RunOnLinux(int argc, char** argv, std::string_view summary, const std::function<int(Machine&)>& program,
               const PrinterMaker& makePrinter = nullptr, std::string_view commands = {});

}  // namespace platform
