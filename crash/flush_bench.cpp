// What the flushes of a stored notice cost: appends and rewrites per second on
// a real work file, with every flush done and with the flushes skipped.
//
//   flush_bench [FOLDER [NOTICES]]     FOLDER defaults to the current directory
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "crash/story.h"
#include "platform/device_codes.h"
#include "platform/linux/files.h"

namespace {

using platform::OpenMode;
using platform::Place;

// The same files with Sync and SyncDirectory doing nothing.
class UnflushedFiles : public platform::LinuxFiles {
 public:
  using LinuxFiles::LinuxFiles;
  // Reports success without reaching the disk, so the work file takes the same path in both
  // measurements and only the cost of flushing differs.
  int Sync(int) override { return platform::kOk; }
  int SyncDirectory(Place) override { return platform::kOk; }
};

struct Rates {
  double appends = 0;
  double rewrites = 0;
};

// Times appends and then rewrites on a new work file. Opening, the header and the closing stay
// outside the timed spans.
Rates Measure(platform::Files& files, int notices) {
  using Clock = std::chrono::steady_clock;
  crash::Rig rig(files);
  rig.workFile.Open();
  // Both measurements use the same folder, so the second one must not build on the notices of the
  // first.
  rig.workFile.Discard();
  rig.workFile.WriteHeader(core::EmployerHeader{}, std::string(36, '*'));
  core::Record notice;
  notice.Set(0, 10, "0123456789");
  auto start = Clock::now();
  for (int n = 1; n <= notices; ++n) rig.workFile.AppendNotice(n, notice);
  auto appended = Clock::now();
  // Rewrites the first quarter of the notices just appended, so each number exists: 2000 notices
  // give 500 rewrites.
  int rewrites = notices / 4;
  for (int n = 1; n <= rewrites; ++n) rig.workFile.RewriteNotice(n, notice);
  auto rewritten = Clock::now();
  rig.workFile.Close();
  std::chrono::duration<double> appendTime = appended - start, rewriteTime = rewritten - appended;
  return {notices / appendTime.count(), rewrites / rewriteTime.count()};
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : ".";
  int notices = argc > 2 ? std::atoi(argv[2]) : 2000;
  // A folder of its own, because it is removed with everything in it at the end.
  std::string place = folder + "/flush_bench.tmp";
  std::filesystem::create_directories(place);
  try {
    platform::LinuxFiles flushed(place, place + "/A");
    UnflushedFiles unflushed(place, place + "/A");
    Rates with = Measure(flushed, notices);
    Rates without = Measure(unflushed, notices);
    std::printf("%d notices in %s\n", notices, std::filesystem::absolute(folder).c_str());
    // The difference of the times per append: 100 a second is 10 ms and 10000 a second is 0.1 ms,
    // so the flushes would cost 9.9 ms.
    std::printf("  appends/s   flushed %10.0f   unflushed %10.0f   (%.1f ms per append for its two flushes)\n",
                with.appends, without.appends, 1000.0 / with.appends - 1000.0 / without.appends);
    std::printf("  rewrites/s  flushed %10.0f   unflushed %10.0f   (%.1f ms per rewrite for its three flushes)\n",
                with.rewrites, without.rewrites, 1000.0 / with.rewrites - 1000.0 / without.rewrites);
  } catch (const platform::ProgramEnded& ended) {
    std::fprintf(stderr, "a device step failed:\n%s\n", ended.what());
    return 2;
  }
  // Comes after the try block, when both files objects are already destroyed.
  std::filesystem::remove_all(place);
  return 0;
}
