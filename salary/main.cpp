// TORVELIS: salary-change notices.
#include "core/program.h"
#include "platform/linux/linux_machine.h"
#include "platform/linux/printer.h"
#include "salary/profile.h"

int main() { return platform::RunOnLinux([](platform::Machine& m) { return core::RunCaptureProgram(m, salary::SalaryProfile()); }, platform::MakePrinter); }
