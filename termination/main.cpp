// CUSTAVEN: termination notices.
#include "core/program.h"
#include "platform/host.h"
#include "termination/profile.h"

int main() {
  return platform::RunOnHost([](platform::Machine& m) { return core::RunCaptureProgram(m, termination::TerminationProfile()); }, platform::MakeHostPrinter);
}
