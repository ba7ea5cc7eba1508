#include "crash/export_story.h"

#include <filesystem>
#include <utility>

#include "core/diskette_file.h"
#include "fields/check_digits.h"
#include "platform/linux/files.h"
#include "platform/virtual/forwarding_files.h"
#include "reentry/program.h"

namespace crash {
namespace {

using platform::OpenMode;
using platform::Place;

// Notice numbers must stay one digit, because they are pasted into fields of fixed width: notice 3
// has the date "1" + "3" + "011996", which fills the 8 bytes, and a notice 10 would need 9.
constexpr int kNotices = 5;
// The deleted notice stands before live ones, so a rebuild changes positions as well as the count:
// notice 3 moves from third place to second.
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

// The program's notice n of an employer: employer 2's social security numbers
// start with 2, each with its own check digit.
core::Record Notice(const core::CaptureProgram& program, int n, int employer = 1) {
  core::Record r = program.sampleNotice(n);
  const std::string number = std::to_string(employer) + "00000000" + std::to_string(n);
  r.Set(core::notice::kSocialSecurity, number);
  r.Set(core::notice::kCheckDigit, std::to_string(fields::SocialSecurityCheckDigit(number)));
  return r;
}

core::Record Deleted(const core::CaptureProgram& program, int n, int employer = 1) {
  core::Record r = Notice(program, n, employer);
  program.profile.MarkDeleted(r);
  return r;
}

// The notices as captured, the deleted one in its place; and the live ones, as
// the rebuild leaves them.
std::vector<core::Record> Captured(const core::CaptureProgram& program, int employer = 1) {
  std::vector<core::Record> notices;
  for (int n = 1; n <= kNotices; ++n)
    notices.push_back(n == kDeleted ? Deleted(program, n, employer) : Notice(program, n, employer));
  return notices;
}

std::vector<core::Record> Live(const core::CaptureProgram& program, int employer = 1) {
  std::vector<core::Record> notices;
  for (int n = 1; n <= kNotices; ++n)
    if (n != kDeleted) notices.push_back(Notice(program, n, employer));
  return notices;
}

std::string Describe(const core::CaptureProgram& program, const std::vector<core::Record>& notices) {
  std::string text;
  for (const auto& record : notices) {
    std::string label = "a damaged record";
    for (int employer : {1, 2})
      for (int n = 1; n <= kNotices; ++n) {
        std::string of = employer == 1 ? "" : " of employer 2";
        if (record == Notice(program, n, employer)) label = "notice " + std::to_string(n) + of;
        if (record == Deleted(program, n, employer)) label = "notice " + std::to_string(n) + of + " deleted";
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
  // The length is asked first so that a short read can be told from a whole one: fewer bytes than
  // the length count as a failure, never as a shorter file.
  bool read = files.Length(handle, length) == 0;
  if (read) {
    bytes.assign(static_cast<size_t>(length), '\0');
    read = files.ReadAt(handle, 0, {reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()}, got) == 0 &&
           got == bytes.size();
  }
  files.Close(handle);
  return read;
}

std::vector<std::string> CheckWorkFile(const core::CaptureProgram& program, core::WorkFile& workFile,
                                       const std::set<std::string>& reached, int employer = 1,
                                       const std::string& rebuiltStage = "rebuilt") {
  if (workFile.Open() == 0) return {"the work file is gone"};
  std::vector<std::string> problems;
  core::EmployerHeader header = workFile.ReadHeader();
  if (!(header == Header(header.noticeCount, employer))) problems.push_back("the header is damaged");
  std::vector<core::Record> found;
  core::Record notice;
  for (int n = 1; n <= header.noticeCount && workFile.ReadNotice(n, notice); ++n) found.push_back(notice);
  bool asCaptured = header.noticeCount == kNotices && found == Captured(program, employer);
  bool asRebuilt = header.noticeCount == kNotices - 1 && found == Live(program, employer);
  if (!asCaptured && !asRebuilt)
    problems.push_back("the work file counts " + std::to_string(header.noticeCount) + " and holds " +
                       Describe(program, found) + ", expected " + Describe(program, Captured(program, employer)) +
                       " or, rebuilt, " + Describe(program, Live(program, employer)));
  if (reached.count(rebuiltStage) && !asRebuilt)
    problems.push_back("option 2 has returned but the work file is not rebuilt");
  workFile.Close();
  return problems;
}

}  // namespace

// Watches the screen each time the program waits for a key, which is when the operator could read
// the message. The look comes before the keyboard is asked, since the run can end there when the
// keys run out. told_ keeps the stage to one report although the message may stay up over several
// waits, and reached_ may be empty, as in the rigs that only prepare or check.
std::string ExportKeys::Wait() {
  if (!told_ && vm_.screen.Text(17, 17, static_cast<int>(kFinished.size())) == kFinished) {
    told_ = true;
    if (reached_) reached_("exported");
  }
  return vm_.keyboard.Wait();
}

ExportRig::ExportRig(const core::CaptureProgram& program, platform::Files& files,
                     std::function<void(const std::string&)> reached)
    : vm(platform::Keys("S\rSs")),
      keys(vm, std::move(reached)),
      console(vm.screen, keys),
      machine{vm.screen, keys, vm.speaker, vm.clock, files, vm.printer, vm.programs},
      recovery(console, machine, program.profile.termination),
      workFile(files, recovery, program.profile.workFile, program.profile.rebuildFile),
      session(machine, console, program.profile, recovery, workFile) {}

// In the order a run reaches them: "exported" is reported by the keys while the procedure is still
// running, "rebuilt" by PlayExport after it has returned.
const std::vector<std::string>& ExportStages() {
  static const std::vector<std::string> stages = {"exported", "rebuilt"};
  return stages;
}

void PrepareExport(const core::CaptureProgram& program, platform::Files& files) {
  ExportRig rig(program, files, {});
  rig.workFile.Open();
  rig.workFile.WriteHeader(Header(0), rig.session.profile.headerFiller);
  for (int n = 1; n <= kNotices; ++n) rig.workFile.AppendNotice(n, Notice(program, n));
  rig.workFile.RewriteNotice(kDeleted, Deleted(program, kDeleted));
  rig.workFile.Close();

  std::string leftover = ExpectedDiskette(program).substr(0, 100);
  int handle = -1;
  files.Open(Place::kDriveA, core::TemporaryDisketteName(rig.session.profile.disketteFile), OpenMode::kCreateTruncate,
             handle);
  files.WriteAt(handle, 0, {reinterpret_cast<const uint8_t*>(leftover.data()), leftover.size()});
  files.Sync(handle);
  files.Close(handle);
  files.SyncDirectory(Place::kDriveA);
}

void PlayExport(const core::CaptureProgram& program, platform::Files& files,
                const std::function<void(const std::string&)>& reached) {
  ExportRig rig(program, files, reached);
  rig.session.recordCount = rig.workFile.Open();
  rig.workFile.Close();
  core::DisketteFileProcedure(rig.session);
  reached("rebuilt");
}

std::string ExpectedDiskette(const core::CaptureProgram& program) { return DisketteOf(program, 1); }

std::string DisketteOf(const core::CaptureProgram& program, int employer) {
  core::EmployerHeader header = Header(kNotices, employer);
  std::string bytes;
  for (const core::Record& notice : Live(program, employer))
    bytes += program.profile.DisketteLine(header, notice) + "\r\n";
  return bytes + core::SummaryLine(header, kNotices - 1) + "\r\n";
}
std::string DisketteOf(int employer) { return DisketteOf(reentry::Program(), employer); }

std::vector<std::string> CheckExport(const core::CaptureProgram& program, platform::Files& files,
                                     const std::set<std::string>& reached) {
  ExportRig next(program, files, {});
  std::vector<std::string> problems = CheckWorkFile(program, next.workFile, reached);
  const std::string& name = next.session.profile.disketteFile;
  bool exists = false;
  if (files.Exists(Place::kDriveA, name, exists) != 0) {
    problems.push_back("drive A cannot be read");
  } else if (!exists) {
    if (reached.count("exported")) problems.push_back(name + " is missing after the operator was told it was done");
  } else if (std::string bytes; !ReadDriveFile(files, name, bytes)) {
    problems.push_back(name + " cannot be read");
  } else if (bytes != ExpectedDiskette(program)) {
    problems.push_back(name + " holds " + std::to_string(bytes.size()) + " bytes that are not the whole file (" +
                       std::to_string(ExpectedDiskette(program).size()) + " bytes)");
  }
  return problems;
}

namespace {

// Serves both as the folder's name and as the end of the stage "rebuilt-one" or "rebuilt-two", so
// a change here must be matched in the stage names.
std::string Folder(int employer) { return employer == 1 ? "one" : "two"; }

// One employer's folder beside drive A, with PELDRANO; the rig and its files
// live together.
struct Employer {
  Employer(std::unique_ptr<platform::Files> own, std::function<void(const std::string&)> reached)
      : files(std::move(own)), rig(reentry::Program(), *files, std::move(reached)) {}
  Employer(const EmployerFiles& filesOf, int number, std::function<void(const std::string&)> reached)
      : Employer(filesOf(number), std::move(reached)) {}
  std::unique_ptr<platform::Files> files;
  ExportRig rig;
};

void PrepareWorkFile(ExportRig& rig, int employer) {
  rig.workFile.Open();
  rig.workFile.WriteHeader(Header(0, employer), rig.session.profile.headerFiller);
  for (int n = 1; n <= kNotices; ++n) rig.workFile.AppendNotice(n, Notice(reentry::Program(), n, employer));
  rig.workFile.RewriteNotice(kDeleted, Deleted(reentry::Program(), kDeleted, employer));
  rig.workFile.Close();
}

// Employer 2's earlier diskette file: a whole file without notices.
std::string EarlierDiskette() { return core::SummaryLine(Header(0, 2), 0) + "\r\n"; }

// Files whose first write to drive A runs `meanwhile` first: the moment the
// other program starts its own export.
class WhileWriting : public platform::ForwardingFiles {
 public:
  // The base takes its reference before own is moved from. Moving the pointer leaves the object
  // where it is, so the reference stays good as long as own_ holds it.
  explicit WhileWriting(std::unique_ptr<platform::Files> own) : ForwardingFiles(*own), own_(std::move(own)) {}
  int WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) override {
    // The member is emptied before the function runs, so it happens once and later writes go
    // straight through. The write that set it off is passed on only after it returns.
    if (meanwhile) std::exchange(meanwhile, nullptr)();
    return ForwardingFiles::WriteAt(handle, offset, bytes);
  }
  std::function<void()> meanwhile;

 private:
  std::unique_ptr<platform::Files> own_;
};

void Play(ExportRig& rig) {
  rig.session.recordCount = rig.workFile.Open();
  rig.workFile.Close();
  core::DisketteFileProcedure(rig.session);
}

}  // namespace

// "told-in-use" comes first because employer 2's failed attempt runs inside employer 1's first
// write. The names ending in "-one" and "-two" are the plain stage names with the employer added.
const std::vector<std::string>& SharedDriveStages() {
  static const std::vector<std::string> stages = {"told-in-use", "exported-one", "rebuilt-one",
                                                  "two-again",   "exported-two", "rebuilt-two"};
  return stages;
}

EmployerFiles FoldersUnder(const std::string& root) {
  return [root](int employer) -> std::unique_ptr<platform::Files> {
    // Each employer has its own current directory, but both get the same folder as drive A.
    return std::make_unique<platform::LinuxFiles>(root + "/" + Folder(employer), root + "/A");
  };
}

void PrepareSharedDrive(const EmployerFiles& filesOf) {
  for (int employer : {1, 2}) {
    Employer e(filesOf, employer, {});
    PrepareWorkFile(e.rig, employer);
  }
  Employer two(filesOf, 2, {});
  int handle = -1;
  const std::string earlier = EarlierDiskette();
  platform::Files& files = *two.files;
  // A whole file already under the final name makes the exports replace something, so from here on
  // there is no moment at which the name may be missing.
  files.Open(Place::kDriveA, two.rig.session.profile.disketteFile, OpenMode::kCreateTruncate, handle);
  files.WriteAt(handle, 0, {reinterpret_cast<const uint8_t*>(earlier.data()), earlier.size()});
  files.Sync(handle);
  files.Close(handle);
  files.SyncDirectory(Place::kDriveA);
}

void PrepareSharedDrive(const std::string& root) {
  for (const char* folder : {"A", "one", "two"}) std::filesystem::create_directories(root + "/" + folder);
  PrepareSharedDrive(FoldersUnder(root));
}

void PlaySharedDrive(const EmployerFiles& filesOf, const std::function<void(const std::string&)>& reached) {
  auto renamed = [&](const std::string& suffix) {
    return [&reached, suffix](const std::string& stage) { reached(stage + suffix); };
  };
  WhileWriting filesOne(filesOf(1));
  ExportRig one(reentry::Program(), filesOne, renamed("-one"));
  // While employer 1 writes, employer 2 asks for drive A: it is told the drive
  // is in use, and its operator leaves it there (its keys run out).
  filesOne.meanwhile = [&] {
    Employer two(filesOf, 2, {});
    try {
      Play(two.rig);
    } catch (const platform::ProgramEnded&) {
    }
    if (two.rig.vm.screen.Text(23, 1, 40) == "EL DRIVE A ESTA EN USO POR OTRO PROGRAMA") reached("told-in-use");
  };
  Play(one);
  reached("rebuilt-one");
  reached("two-again");
  Employer two(filesOf, 2, renamed("-two"));
  Play(two.rig);
  reached("rebuilt-two");
}

void PlaySharedDrive(const std::string& root, const std::function<void(const std::string&)>& reached) {
  PlaySharedDrive(FoldersUnder(root), reached);
}

std::vector<std::string> CheckSharedDrive(const std::string& root, const std::set<std::string>& reached) {
  return CheckSharedDrive(FoldersUnder(root), reached);
}

std::vector<std::string> CheckSharedDrive(const EmployerFiles& filesOf, const std::set<std::string>& reached) {
  std::vector<std::string> problems;
  for (int employer : {1, 2}) {
    Employer e(filesOf, employer, {});
    for (const std::string& problem :
         CheckWorkFile(reentry::Program(), e.rig.workFile, reached, employer, "rebuilt-" + Folder(employer)))
      problems.push_back("employer " + std::to_string(employer) + ": " + problem);
  }
  Employer any(filesOf, 1, {});
  std::string bytes;
  const std::string& name = any.rig.session.profile.disketteFile;
  if (!ReadDriveFile(*any.files, name, bytes)) {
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
