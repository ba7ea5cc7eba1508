#include "platform/windows/windows_machine.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/device_codes.h"
#include "platform/command_line.h"
#include "platform/no_printer.h"
#include "platform/today.h"
#include "platform/windows/settings.h"
#include "platform/windows/text.h"
#include "platform/windows/user_setup.h"

namespace platform {

std::unique_ptr<WindowsMachine> WindowsMachine::Create(std::string& error, const std::string& name,
                                                       const std::function<std::unique_ptr<Printer>()>& makePrinter) {
  std::optional<Date> today;
  if (!PinnedToday(EnvironmentValue(L"TODAY"), today, error)) return nullptr;
  if (makePrinter) {
    // The Linux build makes a PDF of a .pdf destination; this one has no PDF
    // writer, and printer bytes under a .pdf name would be a file that no
    // viewer opens, reported as printed.
    std::string destination = Setting(L"LPT1").value_or("");
    if (destination.size() >= 4 && _stricmp(destination.c_str() + destination.size() - 4, ".pdf") == 0) {
      error = "LPT1=" + destination +
              ": esta versión para Windows no escribe archivos PDF; para un PDF, use LPT1=lp:NOMBRE con la "
              "impresora de PDF de Windows";
      return nullptr;
    }
  }
  std::unique_ptr<ConsoleSession> console = ConsoleSession::Open(error);
  if (!console) return nullptr;
  std::unique_ptr<Printer> printer = makePrinter ? makePrinter() : std::make_unique<NoPrinter>();
  return std::unique_ptr<WindowsMachine>(new WindowsMachine(std::move(console), today, std::move(printer), name));
}

WindowsMachine::WindowsMachine(std::unique_ptr<ConsoleSession> console, std::optional<Date> today,
                               std::unique_ptr<Printer> printer, const std::string& name)
    : console_(std::move(console)),
      screen_(*console_),
      keyboard_(*console_, screen_),
      clock_(screen_, today),
      speaker_(screen_),
      printer_(std::move(printer)),
      programs_(*console_, screen_, keyboard_, files_, name),
      machine_{screen_, keyboard_, speaker_, clock_, files_, *printer_, programs_} {}

WindowsMachine::~WindowsMachine() { GiveBack(); }

void WindowsMachine::GiveBack() {
  screen_.Flush();
  console_->Restore();
}

int RunOnWindows(int argc, char** argv, std::string_view summary, const std::function<int(Machine&)>& program,
                 const std::function<std::unique_ptr<Printer>()>& makePrinter, std::string_view commands) {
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
      WriteStandard(true, name + ": " + error + "\n");
      return 1;
    }
  }
  CommandLineAnswer answer = AnswerCommandLine(arguments, summary, commands);
  if (!answer.run) {
    WriteStandard(true, answer.errors);
    if (!WriteStandard(false, answer.output)) {
      WriteStandard(true, name + ": no se pudo escribir en la salida\n");
      return 1;
    }
    return answer.status;
  }
  std::string error;
  std::unique_ptr<WindowsMachine> real = WindowsMachine::Create(error, name, makePrinter);
  if (!real) {
    WriteStandard(true, name + ": " + error + "\n");
    return 1;
  }
  int result = program(real->machine());
  std::string reason = result != 0 ? real->FailureReason() : "";
  real->GiveBack();  // before the line is written
  if (!reason.empty()) real->ReportOnStandardError(name + ": " + reason);
  return result;
}

}  // namespace platform
