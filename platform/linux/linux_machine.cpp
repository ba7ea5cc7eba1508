#include "platform/linux/linux_machine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/device_codes.h"
#include "platform/command_line.h"
#include "platform/linux/locale_check.h"
#include "platform/no_printer.h"
#include "platform/today.h"

namespace platform {

std::unique_ptr<LinuxMachine> LinuxMachine::Create(std::string& error, const PrinterMaker& makePrinter) {
  std::optional<Date> today;
  const char* pinned = std::getenv("TODAY");
  // An unset TODAY is passed on as an empty one.
  if (!PinnedToday(pinned != nullptr ? pinned : "", today, error)) return nullptr;
  // Before the terminal is touched: a refusal leaves it as it was.
  if (error = LocaleRefusal(); !error.empty()) return nullptr;
  std::unique_ptr<TtySession> terminal = TtySession::Open(error);
  if (!terminal) return nullptr;
  // Reached only with the terminal open, so a refused start never calls makePrinter.
  std::unique_ptr<Printer> printer = makePrinter ? makePrinter() : std::make_unique<NoPrinter>();
  return std::unique_ptr<LinuxMachine>(new LinuxMachine(std::move(terminal), today, std::move(printer)));
}

// Members are built in the order the class declares them, whatever the order here. terminal_ must
// stay first and machine_ last, since each device is built from earlier ones.
LinuxMachine::LinuxMachine(std::unique_ptr<TtySession> terminal, std::optional<Date> today,
                           std::unique_ptr<Printer> printer)
    : terminal_(std::move(terminal)),
      screen_(*terminal_),
      keyboard_(*terminal_, screen_),
      clock_(screen_, today),
      speaker_(screen_, clock_),
      printer_(std::move(printer)),
      programs_(*terminal_, screen_, keyboard_),
      machine_{screen_, keyboard_, speaker_, clock_, files_, *printer_, programs_} {}

LinuxMachine::~LinuxMachine() {
  // Flushed before Restore, while the session still holds the terminal. Both members outlive this
  // body.
  screen_.Flush();
  terminal_->Restore();
}

int RunOnLinux(int argc, char** argv, std::string_view summary, const std::function<int(Machine&)>& program,
               const PrinterMaker& makePrinter, std::string_view commands) {
  CommandLineAnswer answer = AnswerCommandLine({argv, static_cast<size_t>(argc)}, summary, commands);
  if (!answer.run) {
    std::fputs(answer.output.c_str(), stdout);
    std::fputs(answer.errors.c_str(), stderr);
    // An answer that did not arrive (a full disk, a closed pipe) is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "%s: no se pudo escribir en la salida: %s\n", program_invocation_short_name,
                   std::strerror(errno));
      return 1;
    }
    return answer.status;
  }
  std::string error;
  std::unique_ptr<LinuxMachine> real = LinuxMachine::Create(error, makePrinter);
  if (!real) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.c_str());
    return 1;
  }
  int result = program(real->machine());
  std::string reason = result != 0 ? real->FailureReason() : "";
  real.reset();  // the terminal is given back before the line is written
  if (!reason.empty()) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, reason.c_str());
  return result;
}

}  // namespace platform
