// Every crash story checked in every state a killed process or a power cut
// could leave, on the test machine's files: no stored notice lost, no torn
// record, the diskette file whole or absent under its final name. And the
// model shown to bite: with one of the flushes or orderings that keep the files
// sound taken away by a test double, it must find the fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "core/diskette_file.h"
#include "core/records.h"
#include "crash/export_story.h"
#include "crash/story.h"
#include "platform/device_codes.h"
#include "platform/virtual/crash_states.h"
#include "platform/virtual/virtual_machine.h"
#include "reentry/profile.h"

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
};

// The files as the core would use them without that one thing.
class Unmended : public Files {
 public:
  Unmended(MemoryFiles& inner, Removed removed) : inner_(inner), removed_(removed) {}

  int Open(Place place, std::string_view name, OpenMode mode, int& handle) override {
    std::string real = Renamed(place, name);
    int code = inner_.Open(place, real, mode, handle);
    if (code == platform::kOk) opened_[handle] = {place, real};
    return code;
  }
  int ReadAt(int handle, int64_t offset, std::span<uint8_t> out, size_t& got) override {
    return inner_.ReadAt(handle, offset, out, got);
  }
  int WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) override {
    if (removed_ == Removed::kCopyBeforeRewrite && opened_[handle].second == rebuildName_ && bytes.size() % core::kRecordLength != 0)
      return platform::kOk;
    return inner_.WriteAt(handle, offset, bytes);
  }
  int Length(int handle, int64_t& length) override { return inner_.Length(handle, length); }
  int Truncate(int handle, int64_t length) override { return inner_.Truncate(handle, length); }
  int Sync(int handle) override {
    Place place = opened_[handle].first;
    if (removed_ == Removed::kFlushOfWorkFolderFiles && place == Place::kCurrentDirectory) return platform::kOk;
    if (removed_ == Removed::kFlushOfDriveAFiles && place == Place::kDriveA) return platform::kOk;
    return inner_.Sync(handle);
  }
  int Lock(int handle) override { return inner_.Lock(handle); }
  int Close(int handle) override { return inner_.Close(handle); }
  void CloseAll() override { inner_.CloseAll(); }
  int Exists(Place place, std::string_view name, bool& exists) override {
    return inner_.Exists(place, Renamed(place, name), exists);
  }
  int Remove(Place place, std::string_view name) override { return inner_.Remove(place, Renamed(place, name)); }
  int Rename(Place place, std::string_view from, std::string_view to) override {
    std::string source = Renamed(place, from), target = Renamed(place, to);
    if (source == target) return platform::kOk;
    bool exists = false;
    if (removed_ == Removed::kReplaceInOneStep && inner_.Exists(place, target, exists) == platform::kOk && exists)
      inner_.Remove(place, target);
    return inner_.Rename(place, source, target);
  }
  int SyncDirectory(Place place) override {
    return removed_ == Removed::kFlushOfNames ? platform::kOk : inner_.SyncDirectory(place);
  }

 private:
  std::string Renamed(Place place, std::string_view name) const {
    if (removed_ == Removed::kTemporaryName && place == Place::kDriveA && name == temporaryName_) return finalName_;
    return std::string(name);
  }

  MemoryFiles& inner_;
  Removed removed_;
  const std::string rebuildName_ = reentry::ReentryProfile().rebuildFile;
  const std::string finalName_ = reentry::ReentryProfile().disketteFile;
  const std::string temporaryName_ = core::TemporaryDisketteName(finalName_);
  std::map<int, std::pair<Place, std::string>> opened_;
};

// A story: what it finds on the files before it runs, the run, and the check of
// what the next run finds.
struct Story {
  const char* name;
  std::function<void(Files&)> prepare;
  std::function<void(Files&, const Reached&)> play;
  platform::StateCheck check;
};

const Story kWorkFileStory = {
    "the work file",
    [](Files&) {},
    [](Files& files, const Reached& reached) {
      Rig rig(files);
      PlayStory(rig.workFile, reached);
    },
    [](Files& files, const std::set<std::string>& reached) {
      Rig next(files);
      return CheckStory(next.workFile, reached);
    },
};

const Story kExportStory = {
    "the export",
    PrepareExport,
    PlayExport,
    CheckExport,
};

platform::CrashReport Explore(const Story& story, Removed removed) {
  MemoryFiles memory;
  story.prepare(memory);
  memory.StartRecording();
  Unmended files(memory, removed);
  story.play(files, [&](const std::string& stage) { memory.Mark(stage); });
  return platform::CheckEveryCrashState(memory, story.check);
}

std::string Summary(const platform::CrashReport& report) {
  return std::to_string(report.problems.size()) + " problems in " + std::to_string(report.counts.distinct) +
         " states (" + std::to_string(report.counts.generated) + " made) of " +
         std::to_string(report.counts.points) + " crash points";
}

TEST(CrashStatesOfTheStories, EveryStateOfTheWorkFileStoryKeepsEveryStoredNotice) {
  platform::CrashReport report = Explore(kWorkFileStory, Removed::kNothing);
  for (const auto& problem : report.problems) ADD_FAILURE() << problem;
  std::printf("the work file: %s\n", Summary(report).c_str());
  // The lock, the header, six appends, two rewrites through their copy and the
  // rebuild, each made of several changes.
  EXPECT_GT(report.counts.points, 50);
  EXPECT_GT(report.counts.generated, report.counts.points) << "no power-cut state was made";
}

TEST(CrashStatesOfTheStories, EveryStateOfTheExportKeepsTheNoticesAndNoPartialDisketteFile) {
  platform::CrashReport report = Explore(kExportStory, Removed::kNothing);
  for (const auto& problem : report.problems) ADD_FAILURE() << problem;
  std::printf("the export: %s\n", Summary(report).c_str());
  EXPECT_GT(report.counts.points, 10);
  EXPECT_GT(report.counts.generated, report.counts.points) << "no power-cut state was made";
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
      {&kWorkFileStory, Removed::kReplaceInOneStep, "the work file removed before the rebuilt one takes its name",
       "process crash", "no header"},
      {&kWorkFileStory, Removed::kCopyBeforeRewrite, "a notice rewritten without its copy", "", "a damaged record"},
      {&kExportStory, Removed::kFlushOfDriveAFiles, "the diskette file renamed unflushed", "power cut",
       "not the whole file"},
      {&kExportStory, Removed::kFlushOfNames, "drive A's names never flushed", "power cut",
       "missing after the operator was told"},
      {&kExportStory, Removed::kTemporaryName, "the diskette file written under its final name", "process crash",
       "not the whole file"},
      {&kExportStory, Removed::kFlushOfWorkFolderFiles, "the rebuilt work file renamed unflushed", "power cut",
       "the work file counts"},
      {&kExportStory, Removed::kReplaceInOneStep, "the work file removed before the rebuilt one takes its name",
       "process crash", "the work file is gone"},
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
