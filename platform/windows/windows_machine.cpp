#include "platform/windows/windows_machine.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/device_codes.h"
#include "platform/command_line.h"
#include "platform/no_printer.h"
#include "platform/today.h"
#include "platform/windows/text.h"
#include "platform/windows/user_setup.h"

namespace platform {

std::unique_ptr<WindowsMachine> WindowsMachine::Create(std::string& error,
                                                       const std::function<std::unique_ptr<Printer>()>& makePrinter) {
  std::optional<Date> today;
  if (!PinnedToday(EnvironmentValue(L"TODAY"), today, error)) return nullptr;
  std::unique_ptr<ConsoleSession> console = ConsoleSession::Open(error);
  if (!console) return nullptr;
  std::unique_ptr<Printer> printer = makePrinter ? makePrinter() : std::make_unique<NoPrinter>();
  return std::unique_ptr<WindowsMachine>(new WindowsMachine(std::move(console), today, std::move(printer)));
}

WindowsMachine::WindowsMachine(std::unique_ptr<ConsoleSession> console, std::optional<Date> today,
                               std::unique_ptr<Printer> printer)
    : console_(std::move(console)),
      screen_(*console_),
      keyboard_(*console_, screen_),
      clock_(screen_, today),
      speaker_(screen_),
      printer_(std::move(printer)),
      programs_(*console_, screen_, keyboard_, files_),
      machine_{screen_, keyboard_, speaker_, clock_, files_, *printer_, programs_} {}

WindowsMachine::~WindowsMachine() {
  screen_.Flush();
  console_->Restore();
}

int RunOnWindows(int argc, char** argv, std::string_view summary, const std::function<int(Machine&)>& program,
                 const std::function<std::unique_ptr<Printer>()>& makePrinter) {
  // The program's name as a Linux program has it: no folder, no ".exe".
  std::vector<const char*> arguments(argv, argv + argc);
  std::string name = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  name = name.substr(name.find_last_of("\\/") + 1);
  if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0) name.resize(name.size() - 4);
  if (!arguments.empty()) arguments[0] = name.c_str();
  // The start-menu entry's own argument: work in the user's Documents\Avisos.
  if (arguments.size() > 1 && std::strcmp(arguments[1], kUserWorkFolderArgument) == 0) {
    arguments.erase(arguments.begin() + 1);
    std::string error;
    if (!SetUpUserAtStart(error)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      return 1;
    }
  }
  CommandLineAnswer answer = AnswerCommandLine(arguments, summary);
  if (!answer.run) {
    std::fputs(answer.output.c_str(), stdout);
    std::fputs(answer.errors.c_str(), stderr);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return 1;
    return answer.status;
  }
  std::string error;
  std::unique_ptr<WindowsMachine> real = WindowsMachine::Create(error, makePrinter);
  if (!real) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return program(real->machine());
}

}  // namespace platform
