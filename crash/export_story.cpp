#include "crash/export_story.h"

#include "core/diskette_file.h"
#include "core/notice_lines.h"
#include "core/worker_notice.h"
#include "crash/story.h"

namespace crash {
namespace {

using platform::OpenMode;
using platform::Place;

constexpr int kNotices = 5;
constexpr int kDeleted = 2;
constexpr std::string_view kFinished = "FINAL DE LA GRABACION";

core::EmployerHeader Header(int noticeCount) {
  core::EmployerHeader h;
  h.registration = "A123456789";
  h.checkDigit = "5";
  h.name = "COMERCIAL DEL NORTE SA DE CV  ";
  h.guideFirst = "12";
  h.guideSecond = "400";
  h.noticeCount = static_cast<int16_t>(noticeCount);
  return h;
}

// Every byte the rebuild copies differs from notice to notice, and the bytes
// it leaves out are spaces, so a rebuilt notice reads exactly as it was stored.
// The fields stand where re-entry and salary-change records both keep them;
// bytes 115 to 117 are PELDRANO's UMF, and reserved in TORVELIS.
core::Record Notice(int n) {
  namespace field = core::worker_notice;
  std::string digit = std::to_string(n);
  core::Record typed;
  typed.Set(field::kSocialSecurity, field::kSocialSecurityLength, "100000000" + digit);
  typed.Set(field::kCheckDigit, 1, digit);
  typed.Set(field::kPaternal, field::kPaternalLength, "GARCIA" + digit);
  typed.Set(field::kMaternal, field::kMaternalLength, "LOPEZ" + digit);
  typed.Set(field::kGiven, field::kGivenLength, "JUAN " + digit);
  typed.Set(field::kSalary, field::kSalaryLength, "01234" + digit);
  typed.Set(field::kZeros, field::kZerosLength, "000000");
  typed.Set(field::kWorkerType, 1, "1");
  typed.Set(field::kSalaryType, 1, "2");
  typed.Set(field::kReducedWeek, 1, "0");
  typed.Set(field::kMovementDate, field::kMovementDateLength, "1" + digit + "011996");
  typed.Set(field::kProgramPart, 3, "00" + digit);
  typed.Set(field::kWorkerKey, field::kWorkerKeyLength, "K" + digit);
  typed.Set(field::kPopulationKey, field::kPopulationKeyLength, "GALJ80010" + digit + "HDFRPN09");
  core::Record r;
  StoryProgram().hooks.rebuildCopy(typed, r);
  return r;
}

core::Record Deleted(int n) {
  core::Record r = Notice(n);
  StoryProgram().hooks.markDeleted(r);
  return r;
}

// The notices as captured, the deleted one in its place; and the live ones, as
// the rebuild leaves them.
std::vector<core::Record> Captured() {
  std::vector<core::Record> notices;
  for (int n = 1; n <= kNotices; ++n) notices.push_back(n == kDeleted ? Deleted(n) : Notice(n));
  return notices;
}

std::vector<core::Record> Live() {
  std::vector<core::Record> notices;
  for (int n = 1; n <= kNotices; ++n)
    if (n != kDeleted) notices.push_back(Notice(n));
  return notices;
}

std::string Describe(const std::vector<core::Record>& notices) {
  std::string text;
  for (const auto& record : notices) {
    std::string label = "a damaged record";
    for (int n = 1; n <= kNotices; ++n) {
      if (record == Notice(n)) label = "notice " + std::to_string(n);
      if (record == Deleted(n)) label = "notice " + std::to_string(n) + " deleted";
    }
    text += (text.empty() ? "" : ", ") + label;
  }
  return "[" + text + "]";
}

// The whole of a file on drive A, or a problem.
bool ReadDriveFile(platform::Files& files, const std::string& name, std::string& bytes) {
  int handle = -1;
  if (files.Open(Place::kDriveA, name, OpenMode::kReadOnly, handle) != 0) return false;
  int64_t length = 0;
  size_t got = 0;
  bool read = files.Length(handle, length) == 0;
  if (read) {
    bytes.assign(static_cast<size_t>(length), '\0');
    read = files.ReadAt(handle, 0, {reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()}, got) == 0 &&
           got == bytes.size();
  }
  files.Close(handle);
  return read;
}

std::vector<std::string> CheckWorkFile(core::WorkFile& workFile, const std::set<std::string>& reached) {
  if (workFile.Open() == 0) return {"the work file is gone"};
  std::vector<std::string> problems;
  core::EmployerHeader header = workFile.ReadHeader();
  if (!(header == Header(header.noticeCount))) problems.push_back("the header is damaged");
  std::vector<core::Record> found;
  core::Record notice;
  for (int n = 1; n <= header.noticeCount && workFile.ReadNotice(n, notice); ++n) found.push_back(notice);
  bool asCaptured = header.noticeCount == kNotices && found == Captured();
  bool asRebuilt = header.noticeCount == kNotices - 1 && found == Live();
  if (!asCaptured && !asRebuilt)
    problems.push_back("the work file counts " + std::to_string(header.noticeCount) + " and holds " + Describe(found) +
                       ", expected " + Describe(Captured()) + " or, rebuilt, " + Describe(Live()));
  if (reached.count("rebuilt") && !asRebuilt)
    problems.push_back("option 2 has returned but the work file is not rebuilt");
  workFile.Close();
  return problems;
}

}  // namespace

std::string ExportKeys::Wait() {
  if (!told_ && vm_.screen.Text(17, 17, static_cast<int>(kFinished.size())) == kFinished) {
    told_ = true;
    if (reached_) reached_("exported");
  }
  return vm_.keyboard.Wait();
}

ExportRig::ExportRig(platform::Files& files, std::function<void(const std::string&)> reached)
    : vm(platform::Keys("S\rSs")),
      keys(vm, std::move(reached)),
      console(vm.screen, keys),
      machine{vm.screen, keys, vm.speaker, vm.clock, files, vm.printer, vm.programs},
      recovery(console, machine, StoryProgram().termination),
      workFile(files, recovery, StoryProgram().workFile, StoryProgram().rebuildFile),
      session(machine, console, StoryProgram(), recovery, workFile) {}

const std::vector<std::string>& ExportStages() {
  static const std::vector<std::string> stages = {"exported", "rebuilt"};
  return stages;
}

void PrepareExport(platform::Files& files) {
  ExportRig rig(files, {});
  rig.workFile.Open();
  rig.workFile.WriteHeader(Header(0), rig.session.profile.headerFiller);
  for (int n = 1; n <= kNotices; ++n) rig.workFile.AppendNotice(n, Notice(n));
  rig.workFile.RewriteNotice(kDeleted, Deleted(kDeleted));
  rig.workFile.Close();

  std::string leftover = ExpectedDiskette().substr(0, 100);
  int handle = -1;
  files.Open(Place::kDriveA, core::TemporaryDisketteName(rig.session.profile.disketteFile), OpenMode::kCreateTruncate,
             handle);
  files.WriteAt(handle, 0, {reinterpret_cast<const uint8_t*>(leftover.data()), leftover.size()});
  files.Sync(handle);
  files.Close(handle);
  files.SyncDirectory(Place::kDriveA);
}

void PlayExport(platform::Files& files, const std::function<void(const std::string&)>& reached) {
  ExportRig rig(files, reached);
  rig.session.recordCount = rig.workFile.Open();
  rig.workFile.Close();
  core::DisketteFileProcedure(rig.session);
  reached("rebuilt");
}

std::string ExpectedDiskette() {
  core::EmployerHeader header = Header(kNotices);
  std::string bytes;
  for (const core::Record& notice : Live()) bytes += StoryProgram().hooks.disketteLine(header, notice) + "\r\n";
  return bytes + core::SummaryLine(header, kNotices - 1) + "\r\n";
}

std::vector<std::string> CheckExport(platform::Files& files, const std::set<std::string>& reached) {
  ExportRig next(files, {});
  std::vector<std::string> problems = CheckWorkFile(next.workFile, reached);
  const std::string& name = next.session.profile.disketteFile;
  bool exists = false;
  if (files.Exists(Place::kDriveA, name, exists) != 0) {
    problems.push_back("drive A cannot be read");
  } else if (!exists) {
    if (reached.count("exported")) problems.push_back(name + " is missing after the operator was told it was done");
  } else if (std::string bytes; !ReadDriveFile(files, name, bytes)) {
    problems.push_back(name + " cannot be read");
  } else if (bytes != ExpectedDiskette()) {
    problems.push_back(name + " holds " + std::to_string(bytes.size()) + " bytes that are not the whole file (" +
                       std::to_string(ExpectedDiskette().size()) + " bytes)");
  }
  return problems;
}

}  // namespace crash
