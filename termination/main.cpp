// CUSTAVEN: termination notices.
#include "core/file_commands_host.h"
#include "core/program.h"
#include "platform/host.h"
#include "termination/profile.h"

int main(int argc, char** argv) {
  if (auto status = core::RunFileCommandOnHost(argc, argv, termination::TerminationProfile())) return *status;
  return platform::RunOnHost(argc, argv, "Avisos de baja de trabajadores: captura, archivo para diskette y listado.",
                              [](platform::Machine& m) { return core::RunCaptureProgram(m, termination::TerminationProfile()); },
                              platform::MakeHostPrinter);
}
