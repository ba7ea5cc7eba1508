// The work file's story (a header, notices stored, corrected and deleted, a
// rebuild) on real Windows files, with every Win32 call recorded: each stage
// reaches the disk before it is reported, and a crash at any call leaves a
// file the next run reads as the last reported stage or the one under way.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "crash/story.h"
#include "platform/windows/files.h"
#include "platform/windows/test_folder.h"

namespace platform {
namespace {

struct Killed {};

class RecordingCalls : public FileCalls {
 public:
  struct Call {
    std::string what;  // "write", "flush", "move", ... or "stage NAME"
    uintptr_t handle = 0;
    std::wstring path;
  };
  std::vector<Call> calls;
  // Ends the run (as a crash would) before the killAt-th call that changes the disk.
  std::optional<int> killAt;
  int changes = 0;

  void Mark(const std::string& stage) { calls.push_back({"stage " + stage}); }

  uint32_t Open(const std::wstring& path, Access access, Disposition disposition, uintptr_t& handle) override {
    if (access != Access::kRead) Change();
    uint32_t error = FileCalls::Open(path, access, disposition, handle);
    if (error == 0) paths_[handle] = path;
    calls.push_back({"open", handle, path});
    return error;
  }
  uint32_t WriteAt(uintptr_t handle, int64_t offset, const void* bytes, uint32_t size, uint32_t& put) override {
    Change();
    calls.push_back({"write", handle, paths_[handle]});
    return FileCalls::WriteAt(handle, offset, bytes, size, put);
  }
  uint32_t SetSize(uintptr_t handle, int64_t size) override {
    Change();
    calls.push_back({"size", handle, paths_[handle]});
    return FileCalls::SetSize(handle, size);
  }
  uint32_t Flush(uintptr_t handle) override {
    Change();
    calls.push_back({"flush", handle, paths_[handle]});
    return FileCalls::Flush(handle);
  }
  uint32_t Close(uintptr_t handle) override {
    calls.push_back({"close", handle, paths_[handle]});
    return FileCalls::Close(handle);
  }
  uint32_t Delete(const std::wstring& path) override {
    Change();
    calls.push_back({"delete", 0, path});
    return FileCalls::Delete(path);
  }
  uint32_t Move(const std::wstring& from, const std::wstring& to) override {
    Change();
    calls.push_back({"move", 0, from});
    return FileCalls::Move(from, to);
  }

 private:
  void Change() {
    if (killAt && ++changes == *killAt) throw Killed{};
  }
  std::map<uintptr_t, std::wstring> paths_;
};

void Play(RecordingCalls& calls, const std::string& folder, std::set<std::string>& reached) {
  WindowsFiles files(folder, folder, calls);
  crash::Rig rig(files);
  crash::PlayStory(rig, [&](const std::string& stage) {
    reached.insert(stage);
    calls.Mark(stage);
  });
}

TEST(WorkFileOnWindows, EveryStageIsOnTheDiskBeforeItIsReported) {
  TestFolder folder;
  RecordingCalls calls;
  std::set<std::string> reached;
  Play(calls, folder.Path(), reached);
  ASSERT_EQ(reached.size(), crash::Stages().size());

  // Handles written since their last flush; a file is moved into place only flushed.
  std::map<uintptr_t, std::wstring> unflushed;
  int flushes = 0;
  for (const auto& call : calls.calls) {
    if (call.what == "write" || call.what == "size") {
      unflushed[call.handle] = call.path;
    }
    if (call.what == "flush") {
      unflushed.erase(call.handle);
      ++flushes;
    }
    if (call.what == "close") {
      EXPECT_EQ(unflushed.count(call.handle), 0u) << "a handle closed with unflushed writes";
    }
    if (call.what == "move") {
      for (const auto& [handle, path] : unflushed) EXPECT_NE(path, call.path) << "a file moved into place unflushed";
    }
    if (call.what.starts_with("stage ")) {
      EXPECT_TRUE(unflushed.empty()) << call.what << " reported with writes not yet on the disk";
    }
  }
  EXPECT_GT(flushes, static_cast<int>(crash::Stages().size()));
}

TEST(WorkFileOnWindows, ACrashAtAnyCallLeavesTheLastReportedStageOrTheOneUnderWay) {
  for (int killAt = 1;; ++killAt) {
    TestFolder folder;
    RecordingCalls calls;
    calls.killAt = killAt;
    std::set<std::string> reached;
    bool finished = false;
    try {
      Play(calls, folder.Path(), reached);
      finished = true;
    } catch (const Killed&) {
    }
    FileCalls plain;
    WindowsFiles files(folder.Path(), folder.Path(), plain);
    crash::Rig next(files);
    std::vector<std::string> problems = crash::CheckStory(next.workFile, reached);
    for (const std::string& problem : problems) ADD_FAILURE() << "crash before change " << killAt << ": " << problem;
    if (finished || killAt > 500) break;
  }
}

}  // namespace
}  // namespace platform
