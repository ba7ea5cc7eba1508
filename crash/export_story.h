// The export every crash test of option 2 replays: a capture program's work
// file of five notices, the second deleted, written to its diskette file on
// drive A and then rebuilt without the deleted one, with the operator's keys at
// each prompt; and the check of what a crash at any moment of it may leave.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "core/session.h"
#include "core/work_file.h"
#include "platform/virtual/virtual_machine.h"
#include "recovery/recovery.h"

namespace crash {

// The keyboard of the export: the test machine's script, with the moment the
// screen tells the operator the file is done reported as "exported".
class ExportKeys : public platform::Keyboard {
 public:
  ExportKeys(platform::VirtualMachine& vm, std::function<void(const std::string&)> reached)
      : vm_(vm), reached_(std::move(reached)) {}
  std::string Poll() override { return vm_.keyboard.Poll(); }
  std::string Wait() override;

 private:
  platform::VirtualMachine& vm_;
  std::function<void(const std::string&)> reached_;
  bool told_ = false;
};

// The program whose option 2 the story plays is a core::CaptureProgram: its
// sample notices are the story's, every byte the rebuild copies differing from
// notice to notice, so a rebuilt notice reads as stored.

// The program's session on the given files, with "S" + Enter, "S" and "s" to
// type: go on, the diskette is in, the diskette is out.
struct ExportRig {
  ExportRig(const core::CaptureProgram& program, platform::Files& files, std::function<void(const std::string&)> reached);
  platform::VirtualMachine vm;
  ExportKeys keys;
  console::Console console;
  platform::Machine machine;
  recovery::Recovery recovery;
  core::WorkFile workFile;
  core::CaptureSession session;
};

// "exported" (the screen says "FINAL DE LA GRABACION"), "rebuilt" (option 2 has returned).
const std::vector<std::string>& ExportStages();

// The work file the export starts from, and a half-written temporary file that
// an interrupted export left on drive A (the drive's folder must exist).
void PrepareExport(const core::CaptureProgram& program, platform::Files& files);

// Runs option 2 on the prepared files; reached(stage) is called as each stage completes.
void PlayExport(const core::CaptureProgram& program, platform::Files& files,
                const std::function<void(const std::string&)>& reached);

// The bytes of a whole, correct diskette file: four lines and the summary line.
std::string ExpectedDiskette(const core::CaptureProgram& program);

// What is wrong with the work file and drive A as the next run finds them, when
// the stages in `reached` were reported before the crash; empty when nothing is.
std::vector<std::string> CheckExport(const core::CaptureProgram& program, platform::Files& files,
                                     const std::set<std::string>& reached);

// The same diskette of employer 1's; DisketteOf(program, 2) is employer 2's.
std::string DisketteOf(const core::CaptureProgram& program, int employer);
// PELDRANO's, which the shared-drive story writes.
std::string DisketteOf(int employer);

// The files of employer 1 or 2: its own folder as the current directory, and
// drive A, which both share.
using EmployerFiles = std::function<std::unique_ptr<platform::Files>(int employer)>;
// On disk: ROOT/one and ROOT/two, sharing the stick ROOT/A.
EmployerFiles FoldersUnder(const std::string& root);

// Two employers' folders with PELDRANO sharing one stick: both work files as
// in the export story, and on the stick employer 2's earlier file. Employer 2
// starts option 2 while employer 1's export is writing, is told the drive is
// in use and left; then runs it again once employer 1 is done.
//   "told-in-use", "exported-one", "rebuilt-one", "two-again", "exported-two", "rebuilt-two"
const std::vector<std::string>& SharedDriveStages();
void PrepareSharedDrive(const EmployerFiles& files);
void PlaySharedDrive(const EmployerFiles& files, const std::function<void(const std::string&)>& reached);
// Each work file keeps its notices; the stick holds a whole file of one
// employer, and the file of the one told it was done until the other begins.
std::vector<std::string> CheckSharedDrive(const EmployerFiles& files, const std::set<std::string>& reached);
// The same on disk under ROOT (PrepareSharedDrive makes the folders).
void PrepareSharedDrive(const std::string& root);
void PlaySharedDrive(const std::string& root, const std::function<void(const std::string&)>& reached);
std::vector<std::string> CheckSharedDrive(const std::string& root, const std::set<std::string>& reached);

}  // namespace crash
