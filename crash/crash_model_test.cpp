// Every crash story checked in every state a killed process or a power cut
// could leave, on the test machine's files: no stored notice lost, no torn
// record, the diskette file whole or absent under its final name. And the
// model shown to bite: with one of the flushes or orderings that keep the files
// sound taken away by a test double, it must find the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/diskette_file.h"
#include "core/records.h"
#include "crash/export_story.h"
#include "crash/import_story.h"
#include "crash/story.h"
#include "platform/device_codes.h"
#include "platform/virtual/crash_states.h"
#include "platform/virtual/forwarding_files.h"
#include "platform/virtual/virtual_machine.h"
#include "programs/capture_programs.h"
#include "programs/test_fourth_program.h"
#include "reentry/program.h"
#include "termination/program.h"

namespace crash {
namespace {

using platform::Files;
using platform::MemoryFiles;
using platform::OpenMode;
using platform::Place;
using Reached = std::function<void(const std::string&)>;

// One of the things the core does to keep its files sound, taken away.
enum class Removed {
  kNothing,
  kFlushOfWorkFolderFiles,  // Sync of the work file, its rebuild file, its copies
  kFlushOfDriveAFiles,      // Sync of the diskette file before it takes its name
  kFlushOfNames,            // every SyncDirectory
  kReplaceInOneStep,        // a rename over a file removes that file first
  kCopyBeforeRewrite,       // the copy that lets a torn rewrite be finished
  kTemporaryName,           // the diskette file is written under its final name
  kLockOfDriveA,            // the lock that gives drive A to one export at a time
};

// One employer's view of the memory files: its folder ("" for the current
// directory itself) and the shared drive A, as the core would use them
// without that one thing.
class Unmended : public platform::ForwardingFiles {
 public:
  Unmended(MemoryFiles& memory, Removed removed, std::string folder, const core::ProgramProfile& profile)
      : ForwardingFiles(memory),
        memory_(memory),
        removed_(removed),
        folder_(std::move(folder)),
        rebuildName_(profile.rebuildFile),
        finalName_(profile.disketteFile),
        temporaryName_(core::TemporaryDisketteName(finalName_)) {}

  int Open(Place place, std::string_view name, OpenMode mode, int& handle) override {
    int code = inner_.Open(place, Real(place, name), mode, handle);
    if (code == platform::kOk) opened_[handle] = {place, std::string(name)};
    return code;
  }
  int WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) override {
    if (removed_ == Removed::kCopyBeforeRewrite && opened_[handle].second == rebuildName_ &&
        bytes.size() % core::kRecordLength != 0)
      return platform::kOk;
    return inner_.WriteAt(handle, offset, bytes);
  }
  int Sync(int handle) override {
    Place place = opened_[handle].first;
    if (removed_ == Removed::kFlushOfWorkFolderFiles && place == Place::kCurrentDirectory) return platform::kOk;
    if (removed_ == Removed::kFlushOfDriveAFiles && place == Place::kDriveA) return platform::kOk;
    return inner_.Sync(handle);
  }
  int Lock(int handle) override {
    if (removed_ == Removed::kLockOfDriveA && opened_[handle].first == Place::kDriveA) return platform::kOk;
    return inner_.Lock(handle);
  }
  int Exists(Place place, std::string_view name, bool& exists) override {
    return inner_.Exists(place, Real(place, name), exists);
  }
  int Remove(Place place, std::string_view name) override { return inner_.Remove(place, Real(place, name)); }
  int Rename(Place place, std::string_view from, std::string_view to) override {
    std::string source = Real(place, from), target = Real(place, to);
    if (source == target) return platform::kOk;
    bool exists = false;
    if (removed_ == Removed::kReplaceInOneStep && inner_.Exists(place, target, exists) == platform::kOk && exists)
      inner_.Remove(place, target);
    return inner_.Rename(place, source, target);
  }
  int SyncDirectory(Place place) override {
    if (removed_ == Removed::kFlushOfNames) return platform::kOk;
    return memory_.SyncFolder(place, place == Place::kCurrentDirectory ? folder_ : "");
  }

 private:
  std::string Real(Place place, std::string_view name) const {
    if (place == Place::kCurrentDirectory)
      return folder_.empty() ? std::string(name) : folder_ + "/" + std::string(name);
    if (removed_ == Removed::kTemporaryName && name == temporaryName_) return finalName_;
    return std::string(name);
  }

  MemoryFiles& memory_;
  Removed removed_;
  std::string folder_;
  const std::string rebuildName_;
  const std::string finalName_;
  const std::string temporaryName_;
  std::map<int, std::pair<Place, std::string>> opened_;  // the name as the core gave it
};

// A story: what it finds on the files before it runs, the run, and the check of
// what the next run finds. Each takes the files of employer 1 (and 2).
struct Story {
  std::string name;
  const core::ProgramProfile* profile;  // whose file names the double knows
  bool twoFolders;
  int points;  // at least: the changes the story is made of, plus one
  std::function<void(const EmployerFiles&)> prepare;
  std::function<void(const EmployerFiles&, const Reached&)> play;
  std::function<std::vector<std::string>(const EmployerFiles&, const std::set<std::string>&)> check;
};

// The work-file story under a program's own file names: the core's file
// handling is the same, but a program whose names collide would lose notices.
Story WorkFileStoryOf(const core::ProgramProfile& profile) {
  return {
      "the work file of " + profile.termination.name,
      &profile,
      false,
      // The lock, the header, six appends, two rewrites through their copy and
      // the rebuild.
      50,
      [](const EmployerFiles&) {},
      [&profile](const EmployerFiles& filesOf, const Reached& reached) {
        auto files = filesOf(1);
        Rig rig(*files, profile);
        PlayStory(rig, reached);
      },
      [&profile](const EmployerFiles& filesOf, const std::set<std::string>& reached) {
        auto files = filesOf(1);
        Rig next(*files, profile);
        return CheckStory(next.workFile, reached);
      },
  };
}

Story ExportStoryOf(const core::CaptureProgram& program) {
  return {
      "the export of " + program.profile.termination.name,
      &program.profile,
      false,
      // The leftover removed, the file written, flushed, renamed, drive A
      // flushed; the rebuild.
      10,
      [&program](const EmployerFiles& filesOf) { PrepareExport(program, *filesOf(1)); },
      [&program](const EmployerFiles& filesOf, const Reached& reached) { PlayExport(program, *filesOf(1), reached); },
      [&program](const EmployerFiles& filesOf, const std::set<std::string>& reached) {
        return CheckExport(program, *filesOf(1), reached);
      },
  };
}

const Story kWorkFileStory = WorkFileStoryOf(reentry::Program().profile);
const Story kExportStory = ExportStoryOf(reentry::Program());
const Story kCustavenExportStory = ExportStoryOf(termination::Program());
const Story kImportStory = {
    "the import of a payroll table",
    &reentry::Program().profile,
    false,
    // The lock, the records, their flush, the count, its flush.
    4,
    [](const EmployerFiles& filesOf) { PrepareImport(*filesOf(1)); },
    [](const EmployerFiles& filesOf, const Reached& reached) { PlayImport(*filesOf(1), reached); },
    [](const EmployerFiles& filesOf, const std::set<std::string>& reached) { return CheckImport(*filesOf(1), reached); },
};
const Story kRefusedImportStory = {
    "an import refused at its last row",
    &reentry::Program().profile,
    false,
    // The lock and the blocks written past the count before the refusal.
    2,
    [](const EmployerFiles& filesOf) { PrepareImport(*filesOf(1), true); },
    [](const EmployerFiles& filesOf, const Reached& reached) { PlayImport(*filesOf(1), reached); },
    [](const EmployerFiles& filesOf, const std::set<std::string>& reached) {
      return CheckImport(*filesOf(1), reached, true);
    },
};
const Story kSharedDriveStory = {
    "the shared drive",
    &reentry::Program().profile,
    true,
    // Both exports, the one told the drive is in use in between.
    20,
    [](const EmployerFiles& filesOf) { PrepareSharedDrive(filesOf); },
    [](const EmployerFiles& filesOf, const Reached& reached) { PlaySharedDrive(filesOf, reached); },
    [](const EmployerFiles& filesOf, const std::set<std::string>& reached) {
      return CheckSharedDrive(filesOf, reached);
    },
};

// The work-file story and the export of every program of the list.
std::vector<Story> StoriesOf(programs::ProgramList list) {
  std::vector<Story> stories;
  for (const core::CaptureProgram* program : list) {
    stories.push_back(WorkFileStoryOf(program->profile));
    stories.push_back(ExportStoryOf(*program));
  }
  return stories;
}

EmployerFiles FilesOf(MemoryFiles& memory, const Story& story, Removed removed) {
  return [&memory, &story, removed](int employer) -> std::unique_ptr<Files> {
    std::string folder = story.twoFolders ? (employer == 1 ? "one" : "two") : "";
    return std::make_unique<Unmended>(memory, removed, folder, *story.profile);
  };
}

platform::CrashReport Explore(const Story& story, Removed removed) {
  MemoryFiles memory;
  memory.locksBetweenHandles = true;
  story.prepare(FilesOf(memory, story, Removed::kNothing));
  memory.StartRecording();
  // A run may also stop early, on a failure the operator is asked about: what
  // it did until then is checked all the same, and the stop is a problem.
  std::string ended;
  try {
    story.play(FilesOf(memory, story, removed), [&](const std::string& stage) { memory.Mark(stage); });
  } catch (const platform::ProgramEnded&) {
    ended = "the run stopped on a failure";
  }
  platform::CrashReport report =
      platform::CheckEveryCrashState(memory, [&](MemoryFiles& state, const std::set<std::string>& reached) {
        return story.check(FilesOf(state, story, Removed::kNothing), reached);
      });
  if (!ended.empty()) report.problems.push_back(ended);
  return report;
}

std::string Summary(const platform::CrashReport& report) {
  return std::to_string(report.problems.size()) + " problems in " + std::to_string(report.counts.distinct) +
         " states (" + std::to_string(report.counts.generated) + " made) of " + std::to_string(report.counts.points) +
         " crash points";
}

void ExpectEveryStateSound(const Story& story) {
  platform::CrashReport report = Explore(story, Removed::kNothing);
  for (const auto& problem : report.problems) ADD_FAILURE() << story.name << ": " << problem;
  std::printf("%s: %s\n", story.name.c_str(), Summary(report).c_str());
  EXPECT_GT(report.counts.points, story.points) << story.name;
  EXPECT_GT(report.counts.generated, report.counts.points) << story.name << ": no power-cut state was made";
}

TEST(CrashStatesOfTheStories, EveryStateOfEveryStoryKeepsWhatTheOperatorWasTold) {
  ExpectEveryStateSound(kWorkFileStory);
  for (const core::CaptureProgram* program : programs::CapturePrograms()) ExpectEveryStateSound(ExportStoryOf(*program));
  ExpectEveryStateSound(kSharedDriveStory);
  ExpectEveryStateSound(kImportStory);
  ExpectEveryStateSound(kRefusedImportStory);
}

TEST(CrashStatesOfTheStories, EveryProgramsWorkFileKeepsEveryStoredNoticeUnderItsOwnNames) {
  for (const core::CaptureProgram* program : programs::CapturePrograms())
    ExpectEveryStateSound(WorkFileStoryOf(program->profile));
}

TEST(CrashStatesOfTheStories, AProgramAddedToTheListPlaysEveryStoryOfAProgram) {
  const std::string& name = programs::test::FourthProgram().profile.termination.name;
  int played = 0;
  for (const Story& story : StoriesOf(programs::test::WithTheFourthProgram())) {
    if (story.profile != &programs::test::FourthProgram().profile) continue;
    EXPECT_NE(story.name.find(name), std::string::npos) << story.name;
    ExpectEveryStateSound(story);
    ++played;
  }
  EXPECT_EQ(played, 2) << "its work file and its export";
}

TEST(CrashStatesOfTheStories, FindNoticesLostToAProgramWhoseRebuildFileIsItsWorkFile) {
  core::ProgramProfile colliding = reentry::Program().profile;
  colliding.rebuildFile = colliding.workFile;
  platform::CrashReport report = Explore(WorkFileStoryOf(colliding), Removed::kNothing);
  bool lost = std::any_of(report.problems.begin(), report.problems.end(), [](const std::string& problem) {
    return problem.find("the notices read []") != std::string::npos;
  });
  EXPECT_TRUE(lost) << Summary(report);
}

TEST(CrashStatesOfTheStories, FindTheFaultWhenAFlushOrAnOrderingIsTakenAway) {
  static const struct {
    const Story* story;
    Removed removed;
    const char* what;
    const char* kind;     // the kind of crash state that shows it
    const char* problem;  // a piece of the problem the check reports
  } cases[] = {
      {&kWorkFileStory, Removed::kFlushOfWorkFolderFiles, "no flush of the work file", "power cut", "the notices read"},
      {&kWorkFileStory, Removed::kFlushOfNames, "no flush of the folder's names", "power cut", "no header"},
      {&kImportStory, Removed::kFlushOfWorkFolderFiles, "the imported notices never flushed", "power cut",
       "the notices are lost"},
      {&kWorkFileStory, Removed::kReplaceInOneStep, "the work file removed before the rebuilt one takes its name",
       "process crash", "no header"},
      {&kWorkFileStory, Removed::kCopyBeforeRewrite, "a notice rewritten without its copy", "", "a damaged record"},
      {&kExportStory, Removed::kFlushOfDriveAFiles, "the diskette file renamed unflushed", "power cut",
       "not the whole file"},
      {&kExportStory, Removed::kFlushOfNames, "no flush of names", "power cut", "missing after the operator was told"},
      {&kExportStory, Removed::kTemporaryName, "the diskette file written under its final name", "process crash",
       "not the whole file"},
      {&kExportStory, Removed::kFlushOfWorkFolderFiles, "the rebuilt work file renamed unflushed", "power cut",
       "the work file counts"},
      {&kCustavenExportStory, Removed::kFlushOfDriveAFiles, "the diskette file renamed unflushed", "power cut",
       "not the whole file"},
      {&kCustavenExportStory, Removed::kReplaceInOneStep, "the work file removed before the rebuilt one takes its name",
       "process crash", "the work file is gone"},
      {&kExportStory, Removed::kReplaceInOneStep, "the work file removed before the rebuilt one takes its name",
       "process crash", "the work file is gone"},
      {&kSharedDriveStory, Removed::kLockOfDriveA, "drive A not held by one export at a time", "", "either employer"},
      {&kSharedDriveStory, Removed::kTemporaryName, "the diskette file written under its final name", "process crash",
       "either employer"},
  };
  for (const auto& c : cases) {
    platform::CrashReport report = Explore(*c.story, c.removed);
    bool shown = false;
    for (const auto& problem : report.problems)
      shown = shown || (problem.find(std::string(" | ") + c.kind) != std::string::npos &&
                        problem.find(c.problem) != std::string::npos);
    EXPECT_TRUE(shown) << c.story->name << ", " << c.what << ": " << Summary(report)
                       << (report.problems.empty() ? "" : "; the first: " + report.problems[0]);
  }
}

}  // namespace
}  // namespace crash
