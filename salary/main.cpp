// TORVELIS: salary-change notices.
#include "core/program.h"
#include "platform/host.h"
#include "salary/profile.h"

int main() { return platform::RunOnHost([](platform::Machine& m) { return core::RunCaptureProgram(m, salary::SalaryProfile()); }, platform::MakeHostPrinter); }
