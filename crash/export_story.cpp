#include "crash/export_story.h"

#include <filesystem>
#include <utility>

#include "core/diskette_file.h"
#include "platform/linux/files.h"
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

// Employer 1 is the export story's; employer 2 shares drive A with it in the
// shared-drive story, from a folder of its own.
core::EmployerHeader Header(int noticeCount, int employer = 1) {
  core::EmployerHeader h;
  h.registration = employer == 1 ? "A123456789" : "B987654321";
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
core::Record Notice(int n, int employer = 1) {
  namespace field = core::worker_notice;
  std::string digit = std::to_string(n);
  core::Record typed;
  typed.Set(field::kSocialSecurity, field::kSocialSecurityLength, std::to_string(employer) + "00000000" + digit);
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

core::Record Deleted(int n, int employer = 1) {
  core::Record r = Notice(n, employer);
  StoryProgram().hooks.markDeleted(r);
  return r;
}

// The notices as captured, the deleted one in its place; and the live ones, as
// the rebuild leaves them.
std::vector<core::Record> Captured(int employer = 1) {
  std::vector<core::Record> notices;
  for (int n = 1; n <= kNotices; ++n) notices.push_back(n == kDeleted ? Deleted(n, employer) : Notice(n, employer));
  return notices;
}

std::vector<core::Record> Live(int employer = 1) {
  std::vector<core::Record> notices;
  for (int n = 1; n <= kNotices; ++n)
    if (n != kDeleted) notices.push_back(Notice(n, employer));
  return notices;
}

std::string Describe(const std::vector<core::Record>& notices) {
  std::string text;
  for (const auto& record : notices) {
    std::string label = "a damaged record";
    for (int employer : {1, 2})
      for (int n = 1; n <= kNotices; ++n) {
        std::string of = employer == 1 ? "" : " of employer 2";
        if (record == Notice(n, employer)) label = "notice " + std::to_string(n) + of;
        if (record == Deleted(n, employer)) label = "notice " + std::to_string(n) + of + " deleted";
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

std::vector<std::string> CheckWorkFile(core::WorkFile& workFile, const std::set<std::string>& reached,
                                       int employer = 1, const std::string& rebuiltStage = "rebuilt") {
  if (workFile.Open() == 0) return {"the work file is gone"};
  std::vector<std::string> problems;
  core::EmployerHeader header = workFile.ReadHeader();
  if (!(header == Header(header.noticeCount, employer))) problems.push_back("the header is damaged");
  std::vector<core::Record> found;
  core::Record notice;
  for (int n = 1; n <= header.noticeCount && workFile.ReadNotice(n, notice); ++n) found.push_back(notice);
  bool asCaptured = header.noticeCount == kNotices && found == Captured(employer);
  bool asRebuilt = header.noticeCount == kNotices - 1 && found == Live(employer);
  if (!asCaptured && !asRebuilt)
    problems.push_back("the work file counts " + std::to_string(header.noticeCount) + " and holds " + Describe(found) +
                       ", expected " + Describe(Captured(employer)) + " or, rebuilt, " + Describe(Live(employer)));
  if (reached.count(rebuiltStage) && !asRebuilt)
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

std::string ExpectedDiskette() { return DisketteOf(1); }

std::string DisketteOf(int employer) {
  core::EmployerHeader header = Header(kNotices, employer);
  std::string bytes;
  for (const core::Record& notice : Live(employer)) bytes += StoryProgram().hooks.disketteLine(header, notice) + "\r\n";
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

namespace {

// One employer's folder beside drive A; the rig and its files live together.
struct Employer {
  Employer(const std::string& root, int number, std::function<void(const std::string&)> reached)
      : files(root + "/" + Folder(number), root + "/A"), rig(files, std::move(reached)) {}
  static std::string Folder(int number) { return number == 1 ? "one" : "two"; }
  platform::LinuxFiles files;
  ExportRig rig;
};

void PrepareWorkFile(ExportRig& rig, int employer) {
  rig.workFile.Open();
  rig.workFile.WriteHeader(Header(0, employer), rig.session.profile.headerFiller);
  for (int n = 1; n <= kNotices; ++n) rig.workFile.AppendNotice(n, Notice(n, employer));
  rig.workFile.RewriteNotice(kDeleted, Deleted(kDeleted, employer));
  rig.workFile.Close();
}

// Employer 2's earlier diskette file: a whole file without notices.
std::string EarlierDiskette() { return core::SummaryLine(Header(0, 2), 0) + "\r\n"; }

// Files whose first write to drive A runs `meanwhile` first: the moment the
// other program starts its own export.
class WhileWriting : public platform::LinuxFiles {
 public:
  using LinuxFiles::LinuxFiles;
  int WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) override {
    if (meanwhile) std::exchange(meanwhile, nullptr)();
    return LinuxFiles::WriteAt(handle, offset, bytes);
  }
  std::function<void()> meanwhile;
};

void Play(ExportRig& rig) {
  rig.session.recordCount = rig.workFile.Open();
  rig.workFile.Close();
  core::DisketteFileProcedure(rig.session);
}

}  // namespace

const std::vector<std::string>& SharedDriveStages() {
  static const std::vector<std::string> stages = {"told-in-use", "exported-one", "rebuilt-one",
                                                  "two-again",   "exported-two", "rebuilt-two"};
  return stages;
}

void PrepareSharedDrive(const std::string& root) {
  std::filesystem::create_directories(root + "/A");
  for (int employer : {1, 2}) {
    std::filesystem::create_directories(root + "/" + Employer::Folder(employer));
    Employer e(root, employer, {});
    PrepareWorkFile(e.rig, employer);
  }
  Employer two(root, 2, {});
  int handle = -1;
  const std::string earlier = EarlierDiskette();
  two.files.Open(Place::kDriveA, two.rig.session.profile.disketteFile, OpenMode::kCreateTruncate, handle);
  two.files.WriteAt(handle, 0, {reinterpret_cast<const uint8_t*>(earlier.data()), earlier.size()});
  two.files.Sync(handle);
  two.files.Close(handle);
  two.files.SyncDirectory(Place::kDriveA);
}

void PlaySharedDrive(const std::string& root, const std::function<void(const std::string&)>& reached) {
  auto renamed = [&](const std::string& suffix) {
    return [&reached, suffix](const std::string& stage) { reached(stage + suffix); };
  };
  WhileWriting filesOne(root + "/one", root + "/A");
  ExportRig one(filesOne, renamed("-one"));
  // While employer 1 writes, employer 2 asks for drive A: it is told the drive
  // is in use, and its operator leaves it there (its keys run out).
  filesOne.meanwhile = [&] {
    Employer two(root, 2, {});
    try {
      Play(two.rig);
    } catch (const platform::ProgramEnded&) {
    }
    if (two.rig.vm.screen.Text(23, 1, 40) == "EL DRIVE A ESTA EN USO POR OTRO PROGRAMA") reached("told-in-use");
  };
  Play(one);
  reached("rebuilt-one");
  reached("two-again");
  Employer two(root, 2, renamed("-two"));
  Play(two.rig);
  reached("rebuilt-two");
}

std::vector<std::string> CheckSharedDrive(const std::string& root, const std::set<std::string>& reached) {
  std::vector<std::string> problems;
  for (int employer : {1, 2}) {
    Employer e(root, employer, {});
    for (const std::string& problem :
         CheckWorkFile(e.rig.workFile, reached, employer, "rebuilt-" + Employer::Folder(employer)))
      problems.push_back("employer " + std::to_string(employer) + ": " + problem);
  }
  Employer any(root, 1, {});
  std::string bytes;
  const std::string& name = any.rig.session.profile.disketteFile;
  if (!ReadDriveFile(any.files, name, bytes)) {
    problems.push_back(name + " is missing or cannot be read");
    return problems;
  }
  const bool earlier = bytes == EarlierDiskette(), ofOne = bytes == DisketteOf(1), ofTwo = bytes == DisketteOf(2);
  if (!earlier && !ofOne && !ofTwo) problems.push_back(name + " holds " + std::to_string(bytes.size()) +
                                                       " bytes that are no whole file of either employer");
  // Told done, a run's file is the one under the name until the other export
  // has even begun.
  if (reached.count("exported-one") && !reached.count("two-again") && !ofOne)
    problems.push_back("employer 1 was told its file was done, but " + name + " is not employer 1's");
  if (reached.count("exported-two") && !ofTwo)
    problems.push_back("employer 2 was told its file was done, but " + name + " is not employer 2's");
  return problems;
}

}  // namespace crash
