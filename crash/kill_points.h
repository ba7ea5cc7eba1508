// Test support for the crash tests on real files: a story played in a child
// process that is killed at a chosen change to the disk, as a crash would.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>

#include "platform/linux/files.h"
#include "platform/virtual/virtual_machine.h"

namespace crash {

using Reached = std::function<void(const std::string&)>;
using Play = std::function<void(platform::Files&, const Reached&)>;

// Kills its own process at the killAt-th call that changes the disk: before
// the call, or (tear) after writing the part of it that ends on a 512-byte
// sector boundary, as a write cut short by a power failure is left.
class KillingFiles : public platform::Files {
 public:
  KillingFiles(platform::Files& inner, int killAt, bool tear) : inner_(inner), killAt_(killAt), tear_(tear) {}
  int Open(platform::Place place, std::string_view name, platform::OpenMode mode, int& handle) override {
    Point();
    return inner_.Open(place, name, mode, handle);
  }
  int ReadAt(int handle, int64_t offset, std::span<uint8_t> out, size_t& got) override {
    return inner_.ReadAt(handle, offset, out, got);
  }
  int WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) override {
    if (tear_ && calls_ + 1 == killAt_) {
      int64_t boundary = (offset / 512 + 1) * 512;
      if (boundary < offset + static_cast<int64_t>(bytes.size()))
        inner_.WriteAt(handle, offset, bytes.first(static_cast<size_t>(boundary - offset)));
    }
    Point();
    return inner_.WriteAt(handle, offset, bytes);
  }
  int Length(int handle, int64_t& length) override { return inner_.Length(handle, length); }
  int Truncate(int handle, int64_t length) override {
    Point();
    return inner_.Truncate(handle, length);
  }
  int Sync(int handle) override {
    Point();
    return inner_.Sync(handle);
  }
  int Lock(int handle) override { return inner_.Lock(handle); }
  int Close(int handle) override { return inner_.Close(handle); }
  void CloseAll() override { inner_.CloseAll(); }
  int Exists(platform::Place place, std::string_view name, bool& exists) override {
    return inner_.Exists(place, name, exists);
  }
  int Remove(platform::Place place, std::string_view name) override {
    Point();
    return inner_.Remove(place, name);
  }
  int Rename(platform::Place place, std::string_view from, std::string_view to) override {
    Point();
    return inner_.Rename(place, from, to);
  }
  int SyncDirectory(platform::Place place) override {
    Point();
    return inner_.SyncDirectory(place);
  }

 private:
  void Point() {
    if (++calls_ == killAt_) ::raise(SIGKILL);
  }
  platform::Files& inner_;
  int killAt_;
  bool tear_;
  int calls_ = 0;
};

struct Outcome {
  bool killed = false;
  std::set<std::string> reached;
};

// Plays a story (on the folder's files, drive A in its "A") in a child process
// killed at the killAt-th change; collects the stages it reported.
inline Outcome PlayKilledAt(const std::string& folder, int killAt, bool tear, const Play& play) {
  int reports[2];
  if (::pipe(reports) != 0) return {};
  pid_t child = ::fork();
  if (child == 0) {
    ::close(reports[0]);
    platform::LinuxFiles files(folder, folder + "/A");
    KillingFiles killing(files, killAt, tear);
    try {
      play(killing, [&](const std::string& stage) {
        std::string line = stage + "\n";
        (void)!::write(reports[1], line.data(), line.size());
      });
    } catch (const platform::ProgramEnded&) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  ::close(reports[1]);
  Outcome outcome;
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = ::read(reports[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(reports[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  EXPECT_TRUE(outcome.killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    outcome.reached.insert(text.substr(start, end - start));
  return outcome;
}

}  // namespace crash
