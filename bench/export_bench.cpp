// Figures for options 2 and 3 on a work file of 32,767 notices, each next to
// the time of copying the same number of bytes: the export (lines written,
// read back and compared), the rebuild, the listing. Flushes to the device are
// timed apart. Each run is a child process, so its peak memory is its own: the
// figure for 1,000 notices beside the one for 32,767 shows whether memory grows
// with the notice count.
//
//   export_bench [FOLDER]   (default: a new folder under /tmp)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/diskette_file.h"
#include "core/printing.h"
#include "platform/linux/files.h"
#include "platform/linux/printer.h"
#include "platform/virtual/virtual_machine.h"
#include "reentry/notice_screen.h"
#include "reentry/profile.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// LinuxFiles with its flushes timed.
class TimedFiles : public platform::LinuxFiles {
 public:
  using LinuxFiles::LinuxFiles;
  int Sync(int handle) override {
    auto start = Clock::now();
    int code = LinuxFiles::Sync(handle);
    flushMs += Since(start);
    return code;
  }
  int SyncDirectory(platform::Place place) override {
    auto start = Clock::now();
    int code = LinuxFiles::SyncDirectory(place);
    flushMs += Since(start);
    return code;
  }
  double flushMs = 0;
};

// Notes when each key is asked for: the export ends where the last key is awaited.
class TimedKeys : public platform::Keyboard {
 public:
  explicit TimedKeys(platform::Keyboard& keys) : keys_(keys) {}
  std::string Poll() override { return keys_.Poll(); }
  std::string Wait() override {
    waits.push_back(Clock::now());
    return keys_.Wait();
  }
  std::vector<Clock::time_point> waits;

 private:
  platform::Keyboard& keys_;
};

core::Record Notice(int i) {
  core::Record r;
  r.Set(0, 10, std::to_string(1000000000 + i));
  r.Set(10, 1, "3");
  r.Set(11, 27, "GARCIA");
  r.Set(38, 27, "LOPEZ");
  r.Set(65, 27, "JUAN CARLOS");
  r.Set(reentry::field::kSalary, 6, "012345");
  r.Set(reentry::field::kZeros, 6, "000000");
  r.Set(reentry::field::kWorkerType, 1, "1");
  r.Set(reentry::field::kSalaryType, 1, "2");
  r.Set(reentry::field::kReducedWeek, 1, "0");
  r.Set(reentry::field::kMovementDate, 8, "15011996");
  r.Set(reentry::field::kUmf, 3, "007");
  r.Set(reentry::field::kWorkerKey, 10, "K" + std::to_string(i));
  r.Set(reentry::field::kPopulationKey, 18, "GALJ800101HDFRPN09");
  return r;
}

void WriteWorkFile(const std::string& path, int notices) {
  core::EmployerHeader h;
  h.registration = "A123456789";
  h.checkDigit = "5";
  h.name = "ACME SA";
  h.guideFirst = "12";
  h.guideSecond = "400";
  h.noticeCount = static_cast<int16_t>(notices);
  std::string bytes = core::EncodeHeader(h, std::string(36, '*')).bytes;
  for (int i = 1; i <= notices; ++i) bytes += Notice(i).bytes;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Copies a file as cp would, 64 KiB at a time; returns the copy's time and
// the flush's time apart.
std::pair<double, double> Copy(const std::string& from, const std::string& to) {
  auto start = Clock::now();
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::vector<char> buffer(64 * 1024);
  for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;)
    if (::write(out, buffer.data(), static_cast<size_t>(n)) != n) break;
  double copyMs = Since(start);
  auto flushStart = Clock::now();
  ::fsync(out);
  double flushMs = Since(flushStart);
  ::close(in);
  ::close(out);
  return {copyMs, flushMs};
}

struct Figures {
  double exportMs, rebuildMs, flushMs, listingMs;
  long diskette, paper;
};

Figures RunOptions(const std::string& folder, int notices) {
  std::filesystem::create_directories(folder + "/A");
  WriteWorkFile(folder + "/MOV.REI", notices);
  TimedFiles files(folder, folder + "/A");
  platform::FilePrinter printer(folder + "/LPT1.PRN");
  platform::VirtualMachine vm(platform::Keys("S\rSs") + platform::Keys("SS\rS"));
  TimedKeys keys(vm.keyboard);
  platform::Machine machine{vm.screen, keys, vm.speaker, vm.clock, files, printer, vm.programs};
  console::Console con(vm.screen, keys);
  const core::ProgramProfile& profile = reentry::ReentryProfile();
  recovery::Recovery recovery(con, machine, profile.termination);
  core::WorkFile workFile(files, recovery, profile.workFile, profile.rebuildFile);
  core::CaptureSession session(machine, con, profile, recovery, workFile);
  session.recordCount = notices + 1;

  core::DisketteFileProcedure(session);
  auto exportEnd = keys.waits.at(2);  // the export starts once S is typed at the second wait
  Figures f{};
  f.exportMs = std::chrono::duration<double, std::milli>(exportEnd - keys.waits.at(1)).count();
  f.rebuildMs = Since(exportEnd);
  f.flushMs = files.flushMs;
  workFile.Close();

  auto listingStart = Clock::now();
  core::PrintingProcedure(session);
  f.listingMs = std::chrono::duration<double, std::milli>(keys.waits.back() - listingStart).count();
  f.diskette = static_cast<long>(std::filesystem::file_size(folder + "/A/REINGRES"));
  f.paper = static_cast<long>(std::filesystem::file_size(folder + "/LPT1.PRN"));
  return f;
}

// Runs the options in a child and returns its peak resident memory in KiB.
long InChild(const std::string& folder, int notices, bool print) {
  pid_t pid = ::fork();
  if (pid == 0) {
    Figures f = RunOptions(folder, notices);
    if (print) {
      auto [copyDisk, copyDiskFlush] = Copy(folder + "/A/REINGRES", folder + "/copy1");
      auto [copyWork, copyWorkFlush] = Copy(folder + "/MOV.REI", folder + "/copy2");
      auto [copyPaper, copyPaperFlush] = Copy(folder + "/LPT1.PRN", folder + "/copy3");
      std::printf("notices: %d; REINGRES %ld bytes; listing %ld bytes\n", notices, f.diskette, f.paper);
      std::printf("option 2, writing (read back and compared): %8.1f ms   copy of %ld bytes: %6.1f ms\n",
                  f.exportMs - f.flushMs, f.diskette, copyDisk);
      std::printf("option 2, rebuild:                          %8.1f ms   copy of the work file: %6.1f ms\n",
                  f.rebuildMs, copyWork);
      std::printf("option 2, flushes (file and folder syncs):  %8.1f ms   flushes of the copies: %6.1f ms\n",
                  f.flushMs, copyDiskFlush + copyWorkFlush);
      std::printf("option 3, listing:                          %8.1f ms   copy of the paper: %6.1f ms (+ %4.1f ms flush)\n",
                  f.listingMs, copyPaper, copyPaperFlush);
    }
    std::fflush(stdout);
    ::_exit(0);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/export_bench";
  std::filesystem::remove_all(root);
  long small = InChild(root + "/small", 1000, false);
  long large = InChild(root + "/large", core::kMaximumNotices, true);
  std::printf("peak memory: %ld KiB with 1,000 notices, %ld KiB with 32,767 notices\n", small, large);
  std::filesystem::remove_all(root);
  return 0;
}
