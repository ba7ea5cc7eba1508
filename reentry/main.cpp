// PELDRANO: re-entry notices.
#include "core/program.h"
#include "platform/host.h"
#include "reentry/profile.h"

int main() { return platform::RunOnHost([](platform::Machine& m) { return core::RunCaptureProgram(m, reentry::ReentryProfile()); }, platform::MakeHostPrinter); }
