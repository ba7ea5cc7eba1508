#include "crash/story.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "programs/capture_programs.h"

namespace crash {
namespace {

constexpr int kNotices = 6;
// Record 3 takes bytes 471 to 627 of the file, across 512; record 6 takes 942 to 1098, across
// 1024. A rewrite cut at the sector leaves part new and part old.
constexpr int kCorrected = 3;  // its record crosses a 512-byte sector boundary
constexpr int kDeleted = 6;    // so does this one's

// Leaves the notice count unset; PlayStory fills it in for the rebuild and CheckStory takes it
// from the file.
core::EmployerHeader Header() {
  core::EmployerHeader h;
  h.registration = "A123456789";
  h.checkDigit = "7";
  h.name = "COMERCIAL DEL NORTE SA DE CV  ";
  h.guideFirst = "12";
  h.guideSecond = "405";
  return h;
}

core::Record Notice(int n, bool corrected = false) {
  core::Record r;
  r.Set(core::notice::kSocialSecurity, "000000000" + std::to_string(n));
  r.Set(core::notice::kCheckDigit, std::to_string(n));
  r.Set(core::notice::kPaternal, corrected ? "CORREGIDO" : "APELLIDO");
  r.Set(core::notice::kGiven, "NOTICE " + std::to_string(n));
  // The correction changes both ends of the record, so a torn rewrite shows.
  r.Set(core::notice::kProgramFields, 65, std::string(65, corrected ? 'Z' : static_cast<char>('a' + n)));
  return r;
}

core::Record Deleted(core::Record r) {
  r.Set(core::notice::kSocialSecurity.offset, core::notice::kSocialSecurity.length + 1, "");
  return r;
}

// The notices the file holds once stage `stage` (an index of Stages(), -1 for
// none) is complete.
std::vector<core::Record> Image(int stage) {
  std::vector<core::Record> notices;
  // Stages -1 and 0 give no notices, 1 to 6 give that many, and later ones all six. The lines
  // below then add up: 7 corrects notice 3, 8 marks notice 6 deleted, 9 removes it.
  int stored = std::clamp(stage, 0, kNotices);
  for (int n = 1; n <= stored; ++n) notices.push_back(Notice(n));
  if (stage >= kNotices + 1) notices[kCorrected - 1] = Notice(kCorrected, true);
  if (stage >= kNotices + 2) notices[kDeleted - 1] = Deleted(notices[kDeleted - 1]);
  if (stage >= kNotices + 3) notices.erase(notices.begin() + (kDeleted - 1));
  return notices;
}

// For the failure message: names each record by comparing it with every form the story gives a
// notice. One that matches none, such as a torn rewrite, keeps the label "a damaged record".
std::string Describe(const std::vector<core::Record>& notices) {
  std::string text;
  for (const auto& record : notices) {
    std::string label = "a damaged record";
    for (int n = 1; n <= kNotices; ++n) {
      std::string name = "NOTICE " + std::to_string(n);
      if (record == Notice(n)) label = name;
      if (record == Notice(n, true)) label = name + " corrected";
      if (record == Deleted(Notice(n))) label = name + " deleted";
    }
    text += (text.empty() ? "" : ", ") + label;
  }
  return "[" + text + "]";
}

}  // namespace

const core::CaptureProgram* StoryProgram() {
  const char* name = std::getenv("CRASH_PROGRAM");
  return programs::ProgramNamed(name != nullptr ? name : "peldrano");
}

const core::ProgramProfile& DefaultStoryProfile() { return programs::ProgramNamed("peldrano")->profile; }

// Only the files come from the caller; the screen, keyboard, clock and other devices are the
// virtual machine's.
Rig::Rig(platform::Files& files, const core::ProgramProfile& program)
    : program(program),
      console(vm.screen, vm.keyboard),
      machine{vm.screen, vm.keyboard, vm.speaker, vm.clock, files, vm.printer, vm.programs},
      recovery(console, machine, program.termination),
      workFile(files, recovery, program.workFile, program.rebuildFile) {}

const std::vector<std::string>& Stages() {
  static const std::vector<std::string> stages = [] {
    // The header takes index 0 so that "stored-n" has index n, which Image relies on.
    std::vector<std::string> names = {"header"};
    for (int n = 1; n <= kNotices; ++n) names.push_back("stored-" + std::to_string(n));
    names.push_back("corrected-" + std::to_string(kCorrected));
    names.push_back("deleted-" + std::to_string(kDeleted));
    names.push_back("rebuilt");
    return names;
  }();
  return stages;
}

void PlayStory(Rig& rig, const std::function<void(const std::string&)>& reached) {
  core::WorkFile& workFile = rig.workFile;
  const std::string& filler = rig.program.headerFiller;
  workFile.Lock();
  workFile.Open();
  core::EmployerHeader header = Header();
  workFile.WriteHeader(header, filler);
  reached("header");
  for (int n = 1; n <= kNotices; ++n) {
    workFile.AppendNotice(n, Notice(n));
    reached("stored-" + std::to_string(n));
  }
  // This copy of the header was made before any notice was stored, so the rebuild has to be given
  // the count: all six, the deleted one included.
  header.noticeCount = kNotices;
  workFile.RewriteNotice(kCorrected, Notice(kCorrected, true));
  reached("corrected-" + std::to_string(kCorrected));
  workFile.RewriteNotice(kDeleted, Deleted(Notice(kDeleted)));
  reached("deleted-" + std::to_string(kDeleted));
  workFile.Rebuild(header, filler, nullptr);
  reached("rebuilt");
}

std::vector<std::string> CheckStory(core::WorkFile& workFile, const std::set<std::string>& reached) {
  const auto& stages = Stages();
  int last = -1;
  // Keeps the highest index reported, or -1 when no stage was.
  for (int i = 0; i < static_cast<int>(stages.size()); ++i)
    if (reached.count(stages[static_cast<size_t>(i)])) last = i;

  int records = workFile.Open();
  if (records == 0) {
    if (last >= 0) return {"the work file has no header after the header was stored"};
    return {};
  }
  std::vector<std::string> problems;
  core::EmployerHeader header = workFile.ReadHeader();
  core::EmployerHeader expected = Header();
  // The count changes as the story goes on, so it is left out of this comparison and tested by its
  // range below.
  expected.noticeCount = header.noticeCount;
  if (!(header == expected)) problems.push_back("the header is damaged");
  // The header is one of the records: a file of 7 records allows a count of up to 6. Records
  // beyond the count are not an error.
  if (header.noticeCount < 0 || header.noticeCount > records - 1)
    problems.push_back("the count " + std::to_string(header.noticeCount) + " names records the file (" +
                       std::to_string(records) + " records) does not hold");
  std::vector<core::Record> found;
  core::Record n;
  for (int i = 1; i <= header.noticeCount && workFile.ReadNotice(i, n); ++i) found.push_back(n);

  // A crash leaves the file as the last reported stage left it, or as the
  // stage that was under way leaves it.
  bool asReported = found == Image(last);
  // After "rebuilt" there is no next stage to accept. After "stored-6", for example, notice 3 may
  // read as stored or as corrected, but not as a mixture.
  bool asUnderWay = last + 1 < static_cast<int>(stages.size()) && found == Image(last + 1);
  if (!asReported && !asUnderWay)
    problems.push_back("after " + (last >= 0 ? stages[static_cast<size_t>(last)] : std::string("nothing")) +
                       " the notices read " + Describe(found) + ", expected " + Describe(Image(last)));
  workFile.Close();
  return problems;
}

}  // namespace crash
