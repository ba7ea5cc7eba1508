// PELDRANO: re-entry notices.
#include "core/program.h"
#include "platform/linux/linux_machine.h"
#include "platform/linux/printer.h"
#include "reentry/profile.h"

int main() { return platform::RunOnLinux([](platform::Machine& m) { return core::RunCaptureProgram(m, reentry::ReentryProfile()); }, platform::MakePrinter); }
