// TORVELIS: salary-change notices.
#include "core/program.h"
#include "platform/linux/linux_machine.h"
#include "platform/linux/printer.h"
#include "salary/profile.h"

int main(int argc, char** argv) {
  return platform::RunOnLinux(argc, argv, "Avisos de modificación de salario: captura, archivo para diskette y listado.",
                              [](platform::Machine& m) { return core::RunCaptureProgram(m, salary::SalaryProfile()); },
                              platform::MakePrinter);
}
