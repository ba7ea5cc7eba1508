// The run every crash test replays on a real work file, and the check of what a
// crash at any moment of it may leave: a header, six notices, a correction, a
// deletion and a rebuild, each stage reported once the operator would be told.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/profile.h"
#include "core/work_file.h"
#include "platform/virtual/virtual_machine.h"
#include "recovery/recovery.h"

namespace crash {

// The program a story is played with: the one of the list that CRASH_PROGRAM
// names ("custaven"), PELDRANO when it is unset; null when it names none.
const core::CaptureProgram* StoryProgram();
// PELDRANO's, which a story plays unless told otherwise.
const core::ProgramProfile& DefaultStoryProfile();

// A program's work file on the given files, with the test machine's screen and
// keys for the error handler: a failure the operator would be asked about ends
// the run with platform::ProgramEnded.
struct Rig {
  explicit Rig(platform::Files& files, const core::ProgramProfile& program = DefaultStoryProfile());
  const core::ProgramProfile& program;
  platform::VirtualMachine vm;
  console::Console console;
  platform::Machine machine;
  recovery::Recovery recovery;
  core::WorkFile workFile;
};

// "header", "stored-1" ... "stored-6", "corrected-3", "deleted-6", "rebuilt".
const std::vector<std::string>& Stages();

// Runs the story with the program's header filler; reached(stage) is called as
// each stage completes.
void PlayStory(Rig& rig, const std::function<void(const std::string&)>& reached);

// What is wrong with the work file as the next run finds it, when the stages in
// `reached` were reported before the crash; empty when nothing is.
std::vector<std::string> CheckStory(core::WorkFile& workFile, const std::set<std::string>& reached);

}  // namespace crash
