// Figures for options 2 and 3 of PELDRANO, TORVELIS and CUSTAVEN on a work
// file of 32,767 notices, each next to the time of copying the same number of
// bytes: the export (lines written, read back from the device and compared),
// the rebuild (here nothing is deleted, so it is the one read that finds
// nothing to change), the listing. Flushes to the device are timed apart, and
// so is the printer's end of job (its last write and its flush). Each run is a
// child process, so its peak memory is its own: the figure for 1,000 notices
// beside the one for 32,767 shows whether memory grows with the notice count.
// The listing is also made to a printer that only counts its bytes, which
// shows what of its time is formatting and what the printer's writes. And the
// same notices are imported from a CSV table into an empty capture, every row
// checked and appended, beside option 2 on them.
//
// On a shared machine one run of each swings too much to compare, so the
// large case runs seven times, each in a fresh folder with fresh files, and
// each copy is made in the same round as the options it is set beside. The
// figures printed are medians, with the least and the most beside them.
//
//   export_bench [FOLDER]   (default: a new folder under /tmp)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/full_work_file.h"
#include "core/diskette_file.h"
#include "core/file_commands.h"
#include "core/notice_screen.h"
#include "core/printing.h"
#include "core/test_employer.h"
#include "platform/device_codes.h"
#include "platform/linux/files.h"
#include "platform/linux/printer.h"
#include "platform/virtual/virtual_machine.h"
#include "programs/capture_programs.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Where an export's time goes, by the calls it makes to the files.
struct FileTimes {
  double workReadMs = 0;   // reads of the work file
  double writeMs = 0;      // writes to drive A
  double syncAMs = 0;      // drive A's file flushed and its pages dropped
  double readBackMs = 0;   // reads from drive A
  double renameMs = 0;
  double syncFolderMs = 0;
  double otherMs = 0;      // opening, locking, emptying, closing
  Clock::time_point syncAEnd{}, renameStart{};
};

// LinuxFiles with its flushes, and every call an export makes, timed.
class TimedFiles : public platform::LinuxFiles {
 public:
  using LinuxFiles::LinuxFiles;
  int Open(platform::Place place, std::string_view name, platform::OpenMode mode, int& handle) override {
    auto start = Clock::now();
    int code = LinuxFiles::Open(place, name, mode, handle);
    if (code == platform::kOk) onDriveA_[handle] = place == platform::Place::kDriveA;
    times.otherMs += Since(start);
    return code;
  }
  int ReadAt(int handle, int64_t offset, std::span<uint8_t> out, size_t& got) override {
    auto start = Clock::now();
    int code = LinuxFiles::ReadAt(handle, offset, out, got);
    (onDriveA_[handle] ? times.readBackMs : times.workReadMs) += Since(start);
    return code;
  }
  int WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) override {
    auto start = Clock::now();
    int code = LinuxFiles::WriteAt(handle, offset, bytes);
    times.writeMs += Since(start);
    return code;
  }
  int Truncate(int handle, int64_t length) override {
    auto start = Clock::now();
    int code = LinuxFiles::Truncate(handle, length);
    times.otherMs += Since(start);
    return code;
  }
  int Lock(int handle) override {
    auto start = Clock::now();
    int code = LinuxFiles::Lock(handle);
    times.otherMs += Since(start);
    return code;
  }
  int Close(int handle) override {
    auto start = Clock::now();
    int code = LinuxFiles::Close(handle);
    times.otherMs += Since(start);
    return code;
  }
  int Sync(int handle) override {
    auto start = Clock::now();
    int code = LinuxFiles::Sync(handle);
    double ms = Since(start);
    flushMs += ms;
    if (onDriveA_[handle]) {
      times.syncAMs += ms;
      times.syncAEnd = Clock::now();
    }
    return code;
  }
  int Rename(platform::Place place, std::string_view from, std::string_view to) override {
    auto start = times.renameStart = Clock::now();
    int code = LinuxFiles::Rename(place, from, to);
    times.renameMs += Since(start);
    return code;
  }
  int SyncDirectory(platform::Place place) override {
    auto start = Clock::now();
    int code = LinuxFiles::SyncDirectory(place);
    double ms = Since(start);
    flushMs += ms;
    if (place == platform::Place::kDriveA) times.syncFolderMs += ms;
    return code;
  }
  double flushMs = 0;
  FileTimes times;

 private:
  std::map<int, bool> onDriveA_;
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
    times.push_back(files_.times);
    return keys_.Wait();
  }
  std::vector<Clock::time_point> waits;
  std::vector<double> flushes;  // flush time so far, at each wait
  std::vector<FileTimes> times;  // the export's calls timed so far, at each wait

 private:
  platform::Keyboard& keys_;
  const TimedFiles& files_;
};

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

// One round's figures; plain data, so a child can hand them back through a pipe.
struct Figures {
  double exportMs, exportFlushMs, rebuildMs, rebuildFlushMs, listingMs, listingEndJobMs, listingCountedMs;
  long diskette, paper, paperCounted;
  long peakKiB;
  // The export, call by call, and what is left between the calls: the lines
  // built from the work file while writing, the fingerprints compared after.
  double workReadMs, buildMs, writeMs, syncAMs, readBackMs, compareMs, renameMs, syncFolderMs, otherMs;
  double importMs;
  long importPeakKiB;
  // The copies of the same bytes, each with its flush.
  double copyDisk, copyDiskFlush, copyWork, copyWorkFlush, copyPaper, copyPaperFlush;
};

double Between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The notices as a payroll's table would give them: one column per field of
// the program, the salary in pesos.
std::string TableOf(const Program& program, int notices) {
  const core::NoticeScreen& screen = *program.profile.noticeScreen;
  std::string csv;
  for (const core::NoticeField& f : screen.fields)
    if (f.file.rule != nullptr) csv += std::string(csv.empty() ? "" : ";") + std::string(f.file.name);
  csv += "\r\n";
  for (int i = 1; i <= notices; ++i) {
    const core::Record r = program.sampleNotice(i);
    bool first = true;
    for (const core::NoticeField& f : screen.fields) {
      if (f.file.rule == nullptr) continue;
      std::string cell = r.Field(f.stored);
      cell.erase(cell.find_last_not_of(' ') + 1);
      if (f.file.form == core::CellForm::kPesos) cell = cell.substr(0, 4) + "." + cell.substr(4);
      csv += (first ? "" : ";") + cell;
      first = false;
    }
    csv += "\r\n";
  }
  return csv;
}

// A work file that holds only its header, and beside it the table of the
// notices to import.
void PrepareImport(const std::string& folder, const Program& program, int notices) {
  std::filesystem::create_directories(folder);
  WriteWorkFile(folder + "/" + program.profile.workFile, program, 0);
  const std::string csv = TableOf(program, notices);
  FILE* f = std::fopen((folder + "/nomina.csv").c_str(), "wb");
  std::fwrite(csv.data(), 1, csv.size(), f);
  std::fclose(f);
}

// --importar of the table PrepareImport left; the time it took.
double Import(const std::string& folder, const Program& program, int notices) {
  platform::LinuxFiles files(folder, folder);
  core::FileCommandHost host{
      .folder = files,
      .filesIn = [](const std::string& d) { return std::make_unique<platform::LinuxFiles>(d, d); },
      .today = {28, 1, 1996}};
  const std::string table = folder + "/nomina.csv";
  const char* arguments[] = {"bench", "--importar", table.c_str()};
  auto start = Clock::now();
  std::optional<int> status = core::RunFileCommand(arguments, program.profile, host);
  double ms = Since(start);
  if (status != 0 || std::filesystem::file_size(folder + "/" + program.profile.workFile) !=
                         static_cast<uintmax_t>(notices + 1) * core::kRecordLength) {
    std::fprintf(stderr, "the import did not take every row:\n%s%s", host.out.c_str(), host.err.c_str());
    std::exit(1);
  }
  return ms;
}

double ImportTable(const std::string& folder, const Program& program, int notices) {
  PrepareImport(folder, program, notices);
  return Import(folder, program, notices);
}

// The peak memory of a process that does nothing but the import: the table
// is made before it starts.
long ImportPeakKiB(const std::string& folder, const Program& program, int notices) {
  PrepareImport(folder, program, notices);
  pid_t pid = ::fork();
  if (pid == 0) {
    Import(folder, program, notices);
    ::_exit(0);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
  std::filesystem::remove_all(folder);
  return usage.ru_maxrss;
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
  {
    const FileTimes& a = keys.times.at(2);
    const FileTimes& b = keys.times.at(3);
    f.workReadMs = b.workReadMs - a.workReadMs;
    f.writeMs = b.writeMs - a.writeMs;
    f.syncAMs = b.syncAMs - a.syncAMs;
    f.readBackMs = b.readBackMs - a.readBackMs;
    f.renameMs = b.renameMs - a.renameMs;
    f.syncFolderMs = b.syncFolderMs - a.syncFolderMs;
    double writingPhase = Between(keys.waits.at(2), b.syncAEnd) - f.syncAMs;
    f.buildMs = writingPhase - f.workReadMs - f.writeMs;
    f.compareMs = Between(b.syncAEnd, b.renameStart) - f.readBackMs;
    // What is left of the export is counted as opening, locking and closing.
    f.otherMs = f.exportMs - f.workReadMs - f.buildMs - f.writeMs - f.syncAMs - f.readBackMs - f.compareMs -
                f.renameMs - f.syncFolderMs;
  }
  workFile.Close();

  // Waits: S with the diskette in, S and Enter to the question (the listing
  // follows), S at the end.
  size_t first = keys.waits.size();
  core::PrintingProcedure(session);
  f.listingMs = Between(keys.waits.at(first + 2), keys.waits.at(first + 3));
  f.listingEndJobMs = printer.endJobMs;
  workFile.Close();
  f.importMs = ImportTable(folder + "/import", program, notices);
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

// How many times the copy with its flush an option took, flushes included.
double Times(double optionMs, double copyMs, double copyFlushMs) { return optionMs / (copyMs + copyFlushMs); }

// Runs the options in a child, so that its peak memory is its own, and the
// copies after them in the same child; the figures come back through a pipe.
Figures InChild(const std::string& folder, const Program& program, int notices) {
  int ends[2];
  if (::pipe(ends) != 0) std::perror("pipe"), std::exit(1);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    const core::ProgramProfile& profile = program.profile;
    Figures f = RunOptions(folder, program, notices);
    std::tie(f.copyDisk, f.copyDiskFlush) = Copy(folder + "/A/" + profile.disketteFile, folder + "/copy1");
    std::tie(f.copyWork, f.copyWorkFlush) = Copy(folder + "/" + profile.workFile, folder + "/copy2");
    std::tie(f.copyPaper, f.copyPaperFlush) = Copy(folder + "/LPT1.PRN", folder + "/copy3");
    bool whole = ::write(ends[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    ::_exit(whole ? 0 : 1);
  }
  ::close(ends[1]);
  Figures f{};
  ssize_t got = ::read(ends[0], &f, sizeof f);
  ::close(ends[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (got != static_cast<ssize_t>(sizeof f) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "a run in %s did not finish\n", folder.c_str());
    std::exit(1);
  }
  std::filesystem::remove_all(folder);
  return f;
}

// The median of a figure over the rounds, with its least and most.
struct Spread {
  double median, least, most;
};

Spread Over(const std::vector<Figures>& rounds, double (*figure)(const Figures&)) {
  std::vector<double> values;
  for (const Figures& f : rounds) values.push_back(figure(f));
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

void Row(const char* label, const std::vector<Figures>& rounds, double (*figure)(const Figures&),
         const char* unit = "ms") {
  Spread s = Over(rounds, figure);
  std::printf("  %-46s %8.1f %s  (%.1f to %.1f)\n", label, s.median, unit, s.least, s.most);
}

constexpr int kRounds = 7;

void Report(const Program& program, const Figures& small, const std::vector<Figures>& rounds) {
  const char* name = program.profile.shortName.c_str();
  long peak = 0;
  for (const Figures& f : rounds) peak = std::max(peak, f.peakKiB);
  std::printf("%s: peak memory with %5d notices: %ld KiB\n", name, 1000, small.peakKiB);
  std::printf("%s: peak memory with %5d notices: %ld KiB\n", name, core::kMaximumNotices, peak);
  std::printf("%s: peak memory of the import alone, %5d rows: %ld KiB\n", name, 1000, small.importPeakKiB);
  std::printf("%s: peak memory of the import alone, %5d rows: %ld KiB\n", name, core::kMaximumNotices,
              rounds.front().importPeakKiB);
  const Figures& f = rounds.front();
  std::printf("notices: %d; %s %ld bytes; listing %ld bytes (%ld counted); median of %d rounds (least to most)\n",
              core::kMaximumNotices, program.profile.disketteFile.c_str(), f.diskette, f.paper, f.paperCounted,
              kRounds);
  using F = const Figures&;
  Row("option 2, writing, read back, compared", rounds, [](F f) { return f.exportMs; });
  Row("  of which flushes", rounds, [](F f) { return f.exportFlushMs; });
  Row("  copy of the same bytes with its flush", rounds, [](F f) { return f.copyDisk + f.copyDiskFlush; });
  Row("  of which its flush", rounds, [](F f) { return f.copyDiskFlush; });
  Row("option 2, rebuild", rounds, [](F f) { return f.rebuildMs; });
  Row("  of which flushes", rounds, [](F f) { return f.rebuildFlushMs; });
  Row("  copy of the work file with its flush", rounds, [](F f) { return f.copyWork + f.copyWorkFlush; });
  Row("option 3, listing to the LPT1 file", rounds, [](F f) { return f.listingMs; });
  Row("  of which end of job", rounds, [](F f) { return f.listingEndJobMs; });
  Row("  copy of the listing with its flush", rounds, [](F f) { return f.copyPaper + f.copyPaperFlush; });
  Row("option 3, the same listing, bytes only counted", rounds, [](F f) { return f.listingCountedMs; });
  Row("import of the same notices from a CSV table", rounds, [](F f) { return f.importMs; });
  Row("  times option 2 (writing and rebuild)", rounds, [](F f) { return f.importMs / (f.exportMs + f.rebuildMs); },
      "x ");
  std::printf("  times a copy with its flush, each round against its own copy:\n");
  Row("  option 2 writing", rounds, [](F f) { return Times(f.exportMs, f.copyDisk, f.copyDiskFlush); }, "x ");
  Row("  option 2 rebuild", rounds, [](F f) { return Times(f.rebuildMs, f.copyWork, f.copyWorkFlush); }, "x ");
  Row("  option 3", rounds, [](F f) { return Times(f.listingMs, f.copyPaper, f.copyPaperFlush); }, "x ");
  std::printf("  option 2 writing, where the time goes:\n");
  Row("  reading the work file", rounds, [](F f) { return f.workReadMs; });
  Row("  building the lines, fingerprints", rounds, [](F f) { return f.buildMs; });
  Row("  writing to drive A", rounds, [](F f) { return f.writeMs; });
  Row("  flush and dropping the cache", rounds, [](F f) { return f.syncAMs; });
  Row("  reading back from drive A", rounds, [](F f) { return f.readBackMs; });
  Row("  comparing the fingerprints", rounds, [](F f) { return f.compareMs; });
  Row("  rename", rounds, [](F f) { return f.renameMs; });
  Row("  folder flush", rounds, [](F f) { return f.syncFolderMs; });
  Row("  opening, locking, emptying, closing", rounds, [](F f) { return f.otherMs; });
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string() + "/export_bench";
  std::filesystem::remove_all(root);
  for (const Program* each : programs::CapturePrograms()) {
    const Program& program = *each;
    const std::string folder = root + "/" + program.profile.workFile;
    Figures small = InChild(folder + "/small", program, 1000);
    small.importPeakKiB = ImportPeakKiB(folder + "/import-small", program, 1000);
    std::vector<Figures> rounds;
    for (int round = 1; round <= kRounds; ++round)
      rounds.push_back(InChild(folder + "/large" + std::to_string(round), program, core::kMaximumNotices));
    rounds.front().importPeakKiB = ImportPeakKiB(folder + "/import-large", program, core::kMaximumNotices);
    Report(program, small, rounds);
  }
  std::filesystem::remove_all(root);
  return 0;
}
