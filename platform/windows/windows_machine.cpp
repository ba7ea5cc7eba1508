#include "platform/windows/windows_machine.h"

#include <cstdio>

#include "platform/today.h"
#include "platform/windows/printer.h"
#include "platform/windows/text.h"

namespace platform {

std::unique_ptr<WindowsMachine> WindowsMachine::Create(std::string& error) {
  std::optional<Date> today;
  // An empty TODAY is no pin, as if it were unset.
  if (std::string pinned = EnvironmentValue(L"TODAY"); !pinned.empty()) {
    today = ParseToday(pinned);
    if (!today) {
      error = "TODAY=" + pinned + " is not a date in the form DDMMAAAA";
      return nullptr;
    }
  }
  std::unique_ptr<ConsoleSession> console = ConsoleSession::Open(error);
  if (!console) return nullptr;
  return std::unique_ptr<WindowsMachine>(new WindowsMachine(std::move(console), today));
}

WindowsMachine::WindowsMachine(std::unique_ptr<ConsoleSession> console, std::optional<Date> today)
    : console_(std::move(console)),
      screen_(*console_),
      keyboard_(*console_, screen_),
      clock_(screen_, today),
      speaker_(screen_),
      printer_(MakeWindowsPrinter()),
      programs_(*console_, screen_, keyboard_, files_),
      machine_{screen_, keyboard_, speaker_, clock_, files_, *printer_, programs_} {}

WindowsMachine::~WindowsMachine() {
  screen_.Flush();
  console_->Restore();
}

int RunOnWindows(const std::function<int(Machine&)>& program) {
  std::string error;
  std::unique_ptr<WindowsMachine> real = WindowsMachine::Create(error);
  if (!real) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return program(real->machine());
}

}  // namespace platform
