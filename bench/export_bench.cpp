// Figures for options 2 and 3 of PELDRANO, TORVELIS and CUSTAVEN on a work
// file of 32,767 notices, each next to the time of copying the same number of
// bytes: the export (lines written, read back from the device and compared),
// the rebuild (here nothing is deleted, so it is the one read that finds
// nothing to change), the listing. Flushes to the device are timed apart, and
// so is the printer's end of job (its last write and its flush). Each run is a
// child process, so its peak memory is its own: the figure for 1,000 notices
// beside the one for 32,767 shows whether memory grows with the notice count.
// The listing is also made to a printer that only counts its bytes, which
// shows what of its time is formatting and what the printer's writes.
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
#include "core/test_employer.h"
#include "platform/linux/files.h"
#include "platform/linux/printer.h"
#include "platform/virtual/virtual_machine.h"
#include "reentry/profile.h"
#include "reentry/record.h"
#include "salary/profile.h"
#include "salary/record.h"
#include "termination/profile.h"
#include "termination/record.h"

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

// A printer's end of job: what it still holds written out, and the flush.
class TimedPrinter : public platform::Printer {
 public:
  explicit TimedPrinter(platform::Printer& printer) : printer_(printer) {}
  int BeginJob() override { return printer_.BeginJob(); }
  int Write(std::string_view bytes) override { return printer_.Write(bytes); }
  int EndJob() override {
    auto start = Clock::now();
    int code = printer_.EndJob();
    endJobMs += Since(start);
    return code;
  }
  double endJobMs = 0;

 private:
  platform::Printer& printer_;
};

// A printer that only counts what it is sent: the listing's own work, without
// a file's writes or the growing of a string of paper.
class CountingPrinter : public platform::Printer {
 public:
  int BeginJob() override { return 0; }
  int Write(std::string_view bytes) override {
    bytes_ += static_cast<long>(bytes.size());
    return 0;
  }
  int EndJob() override { return 0; }
  long Bytes() const { return bytes_; }

 private:
  long bytes_ = 0;
};

// Notes when each key is asked for: the export ends where the last key is awaited.
class TimedKeys : public platform::Keyboard {
 public:
  TimedKeys(platform::Keyboard& keys, const TimedFiles& files) : keys_(keys), files_(files) {}
  std::string Poll() override { return keys_.Poll(); }
  std::string Wait() override {
    waits.push_back(Clock::now());
    flushes.push_back(files_.flushMs);
    return keys_.Wait();
  }
  std::vector<Clock::time_point> waits;
  std::vector<double> flushes;  // flush time so far, at each wait

 private:
  platform::Keyboard& keys_;
  const TimedFiles& files_;
};

core::Record Identified(int i) {
  core::Record r;
  r.Set(0, 10, std::to_string(1000000000 + i));
  r.Set(10, 1, "3");
  r.Set(11, 27, "GARCIA");
  r.Set(38, 27, "LOPEZ");
  r.Set(65, 27, "JUAN CARLOS");
  return r;
}

core::Record ReentryNotice(int i) {
  core::Record r = Identified(i);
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

// The same fields at the same offsets; bytes 115 to 126 reserved, as spaces.
core::Record SalaryNotice(int i) {
  namespace field = salary::field;
  core::Record r = Identified(i);
  r.Set(field::kSalary, field::kSalaryLength, "008500");
  r.Set(field::kZeros, field::kZerosLength, "000000");
  r.Set(field::kWorkerType, 1, "2");
  r.Set(field::kSalaryType, 1, "1");
  r.Set(field::kReducedWeek, 1, "6");
  r.Set(field::kMovementDate, field::kMovementDateLength, "15011996");
  r.Set(field::kWorkerKey, field::kWorkerKeyLength, "K" + std::to_string(i));
  r.Set(field::kPopulationKey, field::kPopulationKeyLength, "GALJ800101HDFRPN09");
  return r;
}

core::Record TerminationNotice(int i) {
  namespace field = termination::field;
  core::Record r = Identified(i);
  r.Set(field::kMovementDate, field::kMovementDateLength, "15011996");
  r.Set(field::kWorkerKey, field::kWorkerKeyLength, "K" + std::to_string(i));
  r.Set(field::kCause, field::kCauseLength, std::to_string(1 + i % 6));
  return r;
}

// A program whose options are measured, and the notices its work file holds.
struct Program {
  const core::ProgramProfile& profile;
  core::Record (*notice)(int i);
};

void WriteWorkFile(const std::string& path, const Program& program, int notices) {
  core::EmployerHeader h = core::test::SampleEmployer(static_cast<int16_t>(notices));
  FILE* f = std::fopen(path.c_str(), "wb");
  std::string header = core::EncodeHeader(h, program.profile.headerFiller).bytes;
  std::fwrite(header.data(), 1, header.size(), f);
  for (int i = 1; i <= notices; ++i) std::fwrite(program.notice(i).bytes.data(), 1, core::kRecordLength, f);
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
  double exportMs, exportFlushMs, rebuildMs, rebuildFlushMs, listingMs, listingEndJobMs, listingCountedMs;
  long diskette, paper, paperCounted;
  long peakKiB;
};

double Between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

Figures RunOptions(const std::string& folder, const Program& program, int notices) {
  const core::ProgramProfile& profile = program.profile;
  std::filesystem::create_directories(folder + "/A");
  WriteWorkFile(folder + "/" + profile.workFile, program, notices);
  TimedFiles files(folder, folder + "/A");
  platform::FilePrinter filePrinter(folder + "/LPT1.PRN");
  TimedPrinter printer(filePrinter);
  platform::VirtualMachine vm(platform::Keys("S\rSs") + platform::Keys("SS\rS"));
  TimedKeys keys(vm.keyboard, files);
  platform::Machine machine{vm.screen, keys, vm.speaker, vm.clock, files, printer, vm.programs};
  console::Console con(vm.screen, keys);
  recovery::Recovery recovery(con, machine, profile.termination);
  core::WorkFile workFile(files, recovery, profile.workFile, profile.rebuildFile);
  core::CaptureSession session(machine, con, profile, recovery, workFile);
  session.recordCount = notices + 1;

  // Waits: S and Enter to the question, S with the diskette in (the export
  // follows), s with it out (the rebuild follows).
  core::DisketteFileProcedure(session);
  Figures f{};
  f.exportMs = Between(keys.waits.at(2), keys.waits.at(3));
  f.exportFlushMs = keys.flushes.at(3) - keys.flushes.at(2);
  f.rebuildMs = Since(keys.waits.at(3));
  f.rebuildFlushMs = files.flushMs - keys.flushes.at(3);
  workFile.Close();

  // Waits: S with the diskette in, S and Enter to the question (the listing
  // follows), S at the end.
  size_t first = keys.waits.size();
  core::PrintingProcedure(session);
  f.listingMs = Between(keys.waits.at(first + 2), keys.waits.at(first + 3));
  f.listingEndJobMs = printer.endJobMs;
  workFile.Close();
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  f.peakKiB = usage.ru_maxrss;

  // The same listing to a printer that takes its bytes and keeps none: the
  // formatting alone, without the printer's writes.
  platform::VirtualMachine countVm(platform::Keys("SS\rS"));
  CountingPrinter counting;
  platform::Machine countMachine{vm.screen, countVm.keyboard, vm.speaker, vm.clock, files, counting, vm.programs};
  console::Console countCon(vm.screen, countVm.keyboard);
  recovery::Recovery countRecovery(countCon, countMachine, profile.termination);
  core::WorkFile countWorkFile(files, countRecovery, profile.workFile, profile.rebuildFile);
  core::CaptureSession countSession(countMachine, countCon, profile, countRecovery, countWorkFile);
  auto start = Clock::now();
  core::PrintingProcedure(countSession);
  f.listingCountedMs = Since(start);
  f.paperCounted = counting.Bytes();
  f.diskette = static_cast<long>(std::filesystem::file_size(folder + "/A/" + profile.disketteFile));
  f.paper = static_cast<long>(std::filesystem::file_size(folder + "/LPT1.PRN"));
  return f;
}

// Runs the options in a child, which prints its figures.
// How many times the copy with its flush an option took, flushes included.
double Times(double optionMs, double copyMs, double copyFlushMs) { return optionMs / (copyMs + copyFlushMs); }

void InChild(const std::string& folder, const Program& program, int notices, bool print) {
  const core::ProgramProfile& profile = program.profile;
  pid_t pid = ::fork();
  if (pid == 0) {
    Figures f = RunOptions(folder, program, notices);
    std::printf("%s: peak memory with %5d notices: %ld KiB\n", profile.shortName.c_str(), notices, f.peakKiB);
    if (print) {
      auto [copyDisk, copyDiskFlush] = Copy(folder + "/A/" + profile.disketteFile, folder + "/copy1");
      auto [copyWork, copyWorkFlush] = Copy(folder + "/" + profile.workFile, folder + "/copy2");
      auto [copyPaper, copyPaperFlush] = Copy(folder + "/LPT1.PRN", folder + "/copy3");
      std::printf("notices: %d; %s %ld bytes; listing %ld bytes (%ld counted)\n", notices,
                  profile.disketteFile.c_str(), f.diskette, f.paper, f.paperCounted);
      std::printf("option 2, writing, read back, compared: %8.1f ms + flushes %6.1f ms   copy: %6.1f ms + flush %5.1f ms\n",
                  f.exportMs - f.exportFlushMs, f.exportFlushMs, copyDisk, copyDiskFlush);
      std::printf("option 2, rebuild:                      %8.1f ms + flushes %6.1f ms   copy: %6.1f ms + flush %5.1f ms\n",
                  f.rebuildMs - f.rebuildFlushMs, f.rebuildFlushMs, copyWork, copyWorkFlush);
      std::printf("option 3, listing to the LPT1 file:     %8.1f ms + end job %6.1f ms   copy: %6.1f ms + flush %5.1f ms\n",
                  f.listingMs - f.listingEndJobMs, f.listingEndJobMs, copyPaper, copyPaperFlush);
      std::printf("option 3, the same listing, bytes only counted: %.1f ms\n", f.listingCountedMs);
      std::printf("times a copy with its flush: option 2 writing %.1f, rebuild %.1f, option 3 %.1f\n",
                  Times(f.exportMs, copyDisk, copyDiskFlush), Times(f.rebuildMs, copyWork, copyWorkFlush),
                  Times(f.listingMs, copyPaper, copyPaperFlush));
    }
    std::fflush(stdout);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/export_bench";
  std::filesystem::remove_all(root);
  const Program programs[] = {{reentry::ReentryProfile(), ReentryNotice},
                              {salary::SalaryProfile(), SalaryNotice},
                              {termination::TerminationProfile(), TerminationNotice}};
  for (const Program& program : programs) {
    const std::string folder = root + "/" + program.profile.workFile;
    InChild(folder + "/small", program, 1000, false);
    InChild(folder + "/large", program, core::kMaximumNotices, true);
  }
  std::filesystem::remove_all(root);
  return 0;
}
