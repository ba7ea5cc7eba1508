// TORVELIS: salary-change notices.
#include "core/file_commands_host.h"
#include "core/program.h"
#include "platform/host.h"
#include "salary/program.h"

int main(int argc, char** argv) {
  if (auto status = core::RunFileCommandOnHost(argc, argv, salary::Program().profile)) return *status;
  return platform::RunOnHost(argc, argv, "Avisos de modificación de salario: captura, archivo para diskette y listado.",
                              [](platform::Machine& m) { return core::RunCaptureProgram(m, salary::Program().profile); },
                              platform::MakeHostPrinter, core::FileCommandsHelp(salary::Program().profile));
}
