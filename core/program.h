// The life of a capture program: start-up, the main menu and its options, and
// the return to the launcher.
#pragma once

#include "core/profile.h"
#include "core/session.h"
#include "platform/machine.h"

namespace core {

// Takes the work file's lock and counts its records (creating it empty when
// absent). Returns false when another program holds the work file: the operator
// has been told so and the launcher started in this program's place.
bool StartUp(CaptureSession& session);

// Runs the program until it starts the launcher in its place (or halts on the
// abnormal-termination screen). Returns only when the launcher cannot be
// started and the error handler lets the run go on; the caller then ends.
int RunCaptureProgram(platform::Machine& machine, const ProgramProfile& profile);

}  // namespace core
