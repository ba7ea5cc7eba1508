// PELDRANO: re-entry notices.
#include "core/file_commands_host.h"
#include "core/program.h"
#include "platform/host.h"
#include "reentry/program.h"

int main(int argc, char** argv) {
  if (auto status = core::RunFileCommandOnHost(argc, argv, reentry::Program().profile)) return *status;
  return platform::RunOnHost(argc, argv, "Avisos de reingreso de trabajadores: captura, archivo para diskette y listado.",
                              [](platform::Machine& m) { return core::RunCaptureProgram(m, reentry::Program().profile); },
                              platform::MakeHostPrinter, core::FileCommandsHelp(reentry::Program().profile));
}
