#include "core/diskette_file.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <set>

#include "core/notice_lines.h"
#include "core/test_employer.h"
#include "platform/device_codes.h"
#include "platform/virtual/virtual_machine.h"

namespace core {
namespace {

using platform::Keys;
using platform::MemoryFiles;
using platform::Place;
using platform::ProgramEnded;
using Op = platform::MemoryFiles::Operation;

// Lines that show which notice they came from, and a summary line with its count.
std::string TestLine(const EmployerHeader& header, const Record& notice) {
  return header.registration + "|" + notice.Field(0, 10) + "|" + notice.Field(11, 6);
}

ProgramProfile TestProfile() {
  ProgramProfile p;
  p.shortName = "PROBADOR";
  p.noticeTitle = {1, 25, "AVISOS DE PRUEBA"};
  p.workFile = "WORK.TST";
  p.rebuildFile = "REBUILD.TST";
  p.disketteFile = "LINEAS.DAT";
  p.headerFiller = std::string(36, '#');
  p.disketteTexts.noNotices = {11, 11, "NO HAY AVISOS DE PRUEBA"};
  p.disketteTexts.insertToWrite = {16, 5, "Coloque el Diskette para LINEAS.DAT"};
  p.disketteTexts.removeWritten = {19, 8, "Retire el Diskette con LINEAS.DAT"};
  p.termination = {"PROBADOR", "AVISOS DE PRUEBA", "Programa: PROBADOR", false};
  p.overrides.disketteLine = TestLine;
  return p;
}

Record Notice(std::string_view ssn, std::string_view name) {
  Record r;
  r.Set(0, 10, ssn);
  r.Set(11, 27, name);
  return r;
}

// The work file as the capture leaves it: the header, then the notices (an
// empty social security number marks a deleted one).
std::string WorkFileBytes(const std::vector<Record>& notices) {
  EmployerHeader h = test::SampleEmployer(static_cast<int16_t>(notices.size()));
  h.name = "ACME";
  std::string bytes = EncodeHeader(h, std::string(36, '#')).bytes;
  for (const Record& n : notices) bytes += n.bytes;
  return bytes;
}

const std::vector<Record> kThreeSecondDeleted = {Notice("1111111111", "UNO"), Notice("", "DOS"),
                                                 Notice("3333333333", "TRES")};
// The core's summary line for the employer of WorkFileBytes, with its line end.
std::string Summary(int count) {
  EmployerHeader h;
  h.guideFirst = "12";
  h.guideSecond = "400";
  return SummaryLine(h, count) + "\r\n";
}

const std::string kTwoLines =
    "A123456789|1111111111|UNO   \r\n"
    "A123456789|3333333333|TRES  \r\n" +
    Summary(2);

// One run of option 2 on a machine whose files may be wrapped.
struct ExportRun {
  explicit ExportRun(platform::KeyScript keys, MemoryFiles* files = nullptr, platform::Keyboard* keyboard = nullptr,
                     platform::Screen* screen = nullptr)
      : vm(std::move(keys)),
        mem(files ? *files : vm.files),
        machine{screen ? *screen : vm.screen, keyboard ? *keyboard : vm.keyboard, vm.speaker, vm.clock, mem, vm.printer,
                vm.programs},
        con(machine.screen, machine.keyboard),
        recovery(con, machine, profile.termination),
        workFile(machine.files, recovery, profile.workFile, profile.rebuildFile),
        session(machine, con, profile, recovery, workFile) {}

  void Start(const std::vector<Record>& notices) {
    mem.Contents(Place::kCurrentDirectory, "WORK.TST") = WorkFileBytes(notices);
    Again();
  }
  // Option 2 on the files as they are.
  void Again() {
    session.recordCount = static_cast<int>(Work().size() / kRecordLength);
    session.screenDate = "28-01-1996";
    DisketteFileProcedure(session);
  }
  std::string Diskette() {
    return mem.Has(Place::kDriveA, "LINEAS.DAT") ? mem.Contents(Place::kDriveA, "LINEAS.DAT") : "<none>";
  }
  std::string Work() { return mem.Contents(Place::kCurrentDirectory, "WORK.TST"); }

  ProgramProfile profile = TestProfile();
  platform::VirtualMachine vm;
  MemoryFiles& mem;
  platform::Machine machine;
  console::Console con;
  recovery::Recovery recovery;
  WorkFile workFile;
  CaptureSession session;
};

// "S" + Enter to the question, S when the diskette is in, s once it is out.
const platform::KeyScript kGoOn = Keys("S\rSs");

TEST(DisketteFile, WritesLiveNoticesAndSummaryThenRebuilds) {
  ExportRun run(kGoOn);
  run.Start(kThreeSecondDeleted);
  EXPECT_EQ(run.Diskette(), kTwoLines);
  EXPECT_FALSE(run.mem.Has(Place::kDriveA, "LINEAS.$$$"));
  // The rebuilt work file: the header counting two, then notices 1 and 3.
  std::string work = run.Work();
  ASSERT_EQ(work.size(), 3u * kRecordLength);
  EXPECT_EQ(work.substr(46, 2), std::string("\x02\x00", 2));
  EXPECT_EQ(work.substr(kRecordLength, 14), "1111111111 UNO");
  EXPECT_EQ(work.substr(2 * kRecordLength, 15), "3333333333 TRES");
  EXPECT_EQ(run.session.header.noticeCount, 2);
  EXPECT_EQ(run.vm.keyboard.Remaining(), 0u);
}

TEST(DisketteFile, RecordsThatWereNeverTypedNoticesStayOffTheDiskette) {
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"a count of 40 over three records", [](std::string& w) { w[46] = 40; }},
      {"a count of -1 (0xFFFF)", [](std::string& w) { w[46] = w[47] = static_cast<char>(0xFF); }},
      {"a gap of zero bytes between the notices, counted",
       [](std::string& w) {
         w.insert(2 * kRecordLength, std::string(2 * kRecordLength, '\0'));
         w[46] = 5;
       }},
  };
  for (const auto& c : cases) {
    ExportRun run(kGoOn);
    std::string work = WorkFileBytes(kThreeSecondDeleted);
    c.damage(work);
    run.mem.Contents(Place::kCurrentDirectory, "WORK.TST") = work;
    run.Again();
    EXPECT_EQ(run.Diskette(), kTwoLines) << c.what;
    EXPECT_EQ(run.Work().size(), 3u * kRecordLength) << c.what << ": the rebuild keeps the two notices alone";
    EXPECT_EQ(run.Work().substr(46, 2), std::string("\x02\x00", 2)) << c.what;
  }
}

TEST(DisketteFile, ScreensShowTheHeaderTheCounterAndThePrompts) {
  ExportRun run(kGoOn);
  run.Start(kThreeSecondDeleted);
  const auto& s = run.vm.screen;
  EXPECT_EQ(s.Text(1, 6, 8), "PROBADOR");
  EXPECT_EQ(s.Text(1, 70, 10), "28-01-1996");
  EXPECT_EQ(s.Text(2, 19, 44), "OPCION 2: OBTENCION DEL ARCHIVO PARA PROCESO");
  EXPECT_EQ(s.Text(5, 25, 32), " DATOS GENERALES DE LA EMPRESA: ");
  EXPECT_EQ(s.Attr(5, 25), platform::kHighlightAttribute);
  EXPECT_EQ(s.Text(8, 11, 40), "NUMERO DE REGISTRO PATRONAL : A123456789");
  EXPECT_EQ(s.Text(9, 20, 22), "DIGITO VERIFICADOR : 5");
  EXPECT_EQ(s.Text(10, 18, 27), "NOMBRE DE LA EMPRESA : ACME");
  EXPECT_EQ(s.Text(11, 24, 23), "NUMERO DE GUIA : 12-400");
  EXPECT_EQ(s.Text(14, 11, 33), "DESEA OBTENER ARCHIVO? (S/N): (S)") << s.Dump();
  // The counter counts lines written, not records read: notice 3 was line 2.
  EXPECT_EQ(s.Text(16, 1, 46), "                 GRABANDO EL REGISTRO :     2 ");
  EXPECT_EQ(s.Text(18, 1, 80), std::string(80, ' '));  // the first prompt is gone
  EXPECT_EQ(s.Text(17, 17, 21), "FINAL DE LA GRABACION");
  EXPECT_EQ(s.Text(19, 8, 33), "Retire el Diskette con LINEAS.DAT");
  EXPECT_EQ(s.Attr(19, 8), platform::kHighlightAttribute);
  EXPECT_EQ(s.Text(21, 28, 26), "OPRIMA (S) PARA CONTINUAR.");
}

TEST(DisketteFile, WithoutAHeaderNothingIsWritten) {
  ExportRun run(Keys("x"));
  run.mem.Contents(Place::kCurrentDirectory, "WORK.TST") = "";
  run.session.recordCount = 0;
  DisketteFileProcedure(run.session);
  EXPECT_EQ(run.vm.screen.Text(11, 11, 23), "NO HAY AVISOS DE PRUEBA");
  EXPECT_EQ(run.vm.screen.Attr(11, 11), platform::kHighlightAttribute);
  EXPECT_EQ(run.vm.screen.Text(15, 13, 56), " Oprima cualquier tecla para regresar al MENU PRINCIPAL ");
  EXPECT_EQ(run.vm.screen.bells, 1);
  EXPECT_EQ(run.Diskette(), "<none>");
}

// An empty work file is removed only when the program leaves (it is the lock
// that keeps a second program out): option 2 with nothing to write keeps it.
TEST(DisketteFile, ProgramsMayNameTheScreenCountTheNoticesAndKeepTheirEmptyWorkFileUntilTheyLeave) {
  ProgramProfile p = TestProfile();
  p.disketteTexts.writeScreenTitle = {1, 27, "AVISOS DE PRUEBA ESCRITOS"};
  p.disketteTexts.noticeCountLine = {12, 17, "AVISOS REGISTRADOS : #,###"};
  p.leaveNoEmptyWorkFile = true;

  ExportRun run(Keys("N\r"));
  run.profile = p;
  run.Start(kThreeSecondDeleted);
  EXPECT_EQ(run.vm.screen.Text(1, 25, 30), "  AVISOS DE PRUEBA ESCRITOS   ");
  EXPECT_EQ(run.vm.screen.Text(12, 17, 26), "AVISOS REGISTRADOS :     3");

  ExportRun empty(Keys("x"));
  empty.profile = p;
  empty.mem.Contents(Place::kCurrentDirectory, "WORK.TST") = "";
  empty.session.recordCount = 0;
  DisketteFileProcedure(empty.session);
  EXPECT_TRUE(empty.mem.Has(Place::kCurrentDirectory, "WORK.TST"));
  EXPECT_EQ(empty.vm.screen.Text(11, 11, 23), "NO HAY AVISOS DE PRUEBA");
}

TEST(DisketteFile, AHeaderWithoutLiveNoticesGivesTheSummaryAlone) {
  ExportRun run(kGoOn);
  run.Start({Notice("", "BORRADO")});
  EXPECT_EQ(run.Diskette(), Summary(0));
  EXPECT_EQ(run.Work().size(), static_cast<size_t>(kRecordLength));
}

TEST(DisketteFile, AnswerNWritesNothingAndOtherAnswersAskAgain) {
  ExportRun run(Keys("X\rn\r"));
  run.Start(kThreeSecondDeleted);
  EXPECT_EQ(run.Diskette(), "<none>");
  EXPECT_EQ(run.Work(), WorkFileBytes(kThreeSecondDeleted));
  EXPECT_EQ(run.vm.screen.bells, 2);  // one beep per time the question is asked
}

TEST(DisketteFile, ContinuePromptsWaitForSOnly) {
  // N, Enter and an arrow key are ignored at both prompts.
  ExportRun run(Keys("S\rN\r") + platform::Ext(75) + Keys("S") + Keys("nS"));
  run.Start(kThreeSecondDeleted);
  EXPECT_EQ(run.Diskette(), kTwoLines);
  EXPECT_EQ(run.vm.keyboard.Remaining(), 0u);
}

TEST(DisketteFile, ReplacesAnOldFileAndLeavesNoLeftoverTemporary) {
  ExportRun run(kGoOn);
  run.mem.Contents(Place::kDriveA, "LINEAS.DAT") = "OLD FILE, LONGER THAN THE NEW ONE ............................";
  run.mem.Contents(Place::kDriveA, "LINEAS.$$$") = "HALF A LINE";
  run.Start(kThreeSecondDeleted);
  EXPECT_EQ(run.Diskette(), kTwoLines);
  EXPECT_FALSE(run.mem.Has(Place::kDriveA, "LINEAS.$$$"));
}

// Failures of drive A only, so that the work file's own calls do not count;
// and a diskette pulled out: while it is out every call on drive A fails, what
// was written since the last flush is lost, and the handles opened before never
// work again, even once it is back.
class DriveA : public MemoryFiles {
 public:
  void Fail(Op operation, std::vector<int> codes) { script_[operation].assign(codes.begin(), codes.end()); }
  void PullAfterWrites(int writes) { pullAfter_ = writes; }
  void PutBack() { pulled_ = false; }

  int Open(Place place, std::string_view name, platform::OpenMode mode, int& handle) override {
    if (place != Place::kDriveA) return MemoryFiles::Open(place, name, mode, handle);
    if (int code = Fault(Op::kOpen)) return code;
    int code = MemoryFiles::Open(place, name, mode, handle);
    if (code == 0) names_[handle] = std::string(name);
    return code;
  }
  int ReadAt(int h, int64_t offset, std::span<uint8_t> out, size_t& got) override {
    if (int code = Fault(h, Op::kRead)) return code;
    return MemoryFiles::ReadAt(h, offset, out, got);
  }
  int WriteAt(int h, int64_t offset, std::span<const uint8_t> bytes) override {
    if (int code = Fault(h, Op::kWrite)) return code;
    int code = MemoryFiles::WriteAt(h, offset, bytes);
    if (names_.count(h) && pullAfter_ > 0 && --pullAfter_ == 0) Pull();
    return code;
  }
  int Lock(int h) override {
    if (int code = Fault(h, Op::kLock)) return code;
    return MemoryFiles::Lock(h);
  }
  int Truncate(int h, int64_t length) override {
    if (int code = Fault(h, Op::kTruncate)) return code;
    return MemoryFiles::Truncate(h, length);
  }
  int Sync(int h) override {
    if (int code = Fault(h, Op::kSync)) return code;
    if (names_.count(h)) synced_[names_[h]] = Contents(Place::kDriveA, names_[h]).size();
    return MemoryFiles::Sync(h);
  }
  int Close(int h) override {
    if (int code = Fault(h, Op::kClose)) return code;
    names_.erase(h);
    return MemoryFiles::Close(h);
  }
  int Exists(Place place, std::string_view name, bool& exists) override {
    if (int code = place == Place::kDriveA ? Fault(Op::kExists) : 0) return code;
    return MemoryFiles::Exists(place, name, exists);
  }
  int Remove(Place place, std::string_view name) override {
    if (int code = place == Place::kDriveA ? Fault(Op::kRemove) : 0) return code;
    return MemoryFiles::Remove(place, name);
  }
  int Rename(Place place, std::string_view from, std::string_view to) override {
    if (int code = place == Place::kDriveA ? Fault(Op::kRename) : 0) return code;
    return MemoryFiles::Rename(place, from, to);
  }
  int SyncDirectory(Place place) override {
    if (int code = place == Place::kDriveA ? Fault(Op::kSyncDirectory) : 0) return code;
    return MemoryFiles::SyncDirectory(place);
  }

 private:
  int Fault(Op operation) {
    if (pulled_) return platform::kDriveNotReady;
    auto& codes = script_[operation];
    if (codes.empty()) return 0;
    int code = codes.front();
    codes.pop_front();
    return code;
  }
  int Fault(int handle, Op operation) {
    if (!names_.count(handle)) return 0;
    if (dead_.count(handle)) return platform::kDriveNotReady;
    return Fault(operation);
  }
  void Pull() {
    pulled_ = true;
    for (const auto& [handle, name] : names_) {
      dead_.insert(handle);
      Contents(Place::kDriveA, name).resize(synced_[name]);
    }
  }

  std::map<Op, std::deque<int>> script_;
  std::map<int, std::string> names_;
  std::map<std::string, size_t> synced_;
  std::set<int> dead_;
  int pullAfter_ = 0;
  bool pulled_ = false;
};

// A device failure at any step of the export asks the operator once and writes
// the file again from its first line; the file is then whole and the work file
// rebuilt.
TEST(DisketteFile, EveryExportStepIsRetriedAfterTheOperatorFixesTheDrive) {
  static const struct {
    Op operation;
    int skip;  // calls of that operation on drive A that succeed before the failure
    int code;
  } cases[] = {
      {Op::kOpen, 0, platform::kDriveNotReady},    // creating the temporary file
      {Op::kLock, 0, platform::kDriveNotReady},    // holding it
      {Op::kTruncate, 0, platform::kDriveNotReady},  // emptying what an earlier run left
      {Op::kWrite, 0, platform::kAccessDenied},    // a write-protected diskette
      {Op::kSync, 0, platform::kDriveNotReady},
      {Op::kRead, 0, platform::kDriveNotReady},    // reading it back
      {Op::kLock, 1, platform::kDriveNotReady},    // making sure the name is still its own
      {Op::kRename, 0, platform::kDriveNotReady},
      {Op::kSyncDirectory, 0, platform::kDriveNotReady},
      {Op::kClose, 0, platform::kDriveNotReady},
  };
  for (const auto& c : cases) {
    DriveA drive;
    ExportRun run(Keys("S\rS") + Keys("s") + Keys("s"), &drive);  // one key for the disk message
    std::vector<int> codes(static_cast<size_t>(c.skip), 0);
    codes.push_back(c.code);
    drive.Fail(c.operation, codes);
    run.Start(kThreeSecondDeleted);
    EXPECT_EQ(run.Diskette(), kTwoLines) << static_cast<int>(c.operation) << " after " << c.skip;
    EXPECT_EQ(run.vm.keyboard.Remaining(), 0u)
        << "the operator was asked once: " << static_cast<int>(c.operation) << " after " << c.skip;
    EXPECT_FALSE(drive.Has(Place::kDriveA, "LINEAS.$$$"));
    EXPECT_EQ(run.Work().size(), 3u * kRecordLength);
  }
}

// The operator's key puts the diskette back in.
class PutBackOnKey : public platform::Keyboard {
 public:
  PutBackOnKey(platform::Keyboard& keys, DriveA& drive) : keys_(keys), drive_(drive) {}
  std::string Poll() override { return keys_.Poll(); }
  std::string Wait() override {
    drive_.PutBack();
    return keys_.Wait();
  }

 private:
  platform::Keyboard& keys_;
  DriveA& drive_;
};

std::vector<Record> ManyNotices(int count) {
  std::vector<Record> notices;
  for (int i = 1; i <= count; ++i) notices.push_back(Notice(std::to_string(1000000000 + i), "N" + std::to_string(i)));
  return notices;
}

TEST(DisketteFile, ADiskettePulledOutHalfWayGetsTheWholeFileOnceItIsBack) {
  for (int pullAfter : {1, 2}) {  // after the first block of lines; after the summary
    DriveA drive;
    platform::VirtualMachine keys(Keys("S\rS") + Keys("12") + Keys("s"));
    PutBackOnKey operatorKeys(keys.keyboard, drive);
    ExportRun run({}, &drive, &operatorKeys);
    drive.PullAfterWrites(pullAfter);
    run.Start(ManyNotices(3000));  // two blocks of lines
    std::string file = run.Diskette();
    ASSERT_EQ(file.size(), 90000u + 170u) << pullAfter;
    EXPECT_EQ(file.substr(0, 30), "A123456789|1000000001|N1    \r\n");
    EXPECT_EQ(file.substr(89970, 30), "A123456789|1000003000|N3000 \r\n");
    EXPECT_EQ(file.substr(90000), Summary(3000));
    EXPECT_EQ(keys.keyboard.Remaining(), 0u) << "one message for the pull, one for the file read back wrong";
    EXPECT_EQ(run.Work().size(), 3001u * kRecordLength);
  }
}

// The fourth failure of one step ends the run; the work file keeps every notice
// and the final name holds no part of a file.
TEST(DisketteFile, AGiveUpLeavesTheWorkFileWholeAndNoPartialFileUnderTheFinalName) {
  for (Op operation : {Op::kWrite, Op::kRename}) {
    ExportRun run(Keys("S\rS") + Keys("1234"));
    run.mem.FailNext(operation, {71, 71, 71, 71});
    EXPECT_THROW(run.Start(kThreeSecondDeleted), ProgramEnded);
    EXPECT_EQ(run.Work(), WorkFileBytes(kThreeSecondDeleted));
    EXPECT_EQ(run.Diskette(), "<none>");
  }
}

// Runs `look` each time the operator is asked for a key, before the key.
class LookAtEachKey : public platform::Keyboard {
 public:
  LookAtEachKey(platform::Keyboard& keys, std::function<void()> look) : keys_(keys), look_(std::move(look)) {}
  std::string Poll() override { return keys_.Poll(); }
  std::string Wait() override {
    look_();
    return keys_.Wait();
  }

 private:
  platform::Keyboard& keys_;
  std::function<void()> look_;
};

// A screen that notes the counter's text each time it is sent to the terminal.
class CounterWatch : public platform::VirtualScreen {
 public:
  void Flush() override { sent.push_back(Text(16, 41, 5)); }
  std::vector<std::string> sent;
};

// A slow diskette must not hold the screen at its old text until the next key
// wait: the counter is sent as it moves, once per block of lines, not per line.
TEST(DisketteFile, TheCounterReachesTheTerminalAsItMoves) {
  CounterWatch screen;
  ExportRun run(kGoOn, nullptr, nullptr, &screen);
  run.Start(ManyNotices(3000));  // two blocks of lines
  std::vector<std::string> moving;
  for (const std::string& counter : screen.sent)
    if (counter != "     " && (moving.empty() || moving.back() != counter)) moving.push_back(counter);
  // Before each device call: the reads of the work file, the writes of drive A.
  EXPECT_EQ(moving, (std::vector<std::string>{"  417", "  834", "1,251", "1,668", "2,085", "2,184", "2,502", "2,919",
                                              "3,000"}));
  EXPECT_LE(screen.sent.size(), 20u) << "not a screen per line";
}

// The previous file on the diskette makes way for the new one when both do not
// fit; a diskette with no room even for the new file alone is asked for again.
// No temporary file stays on the diskette at any point the operator sees.
TEST(DisketteFile, AFullDisketteTakesTheNewFileInPlaceOfTheOldOrIsAskedForAgain) {
  static const struct {
    const char* what;
    bool oldFile;
    int fullWrites;  // writes to drive A that find no room
    int messages;
  } cases[] = {
      {"the old file is there: it makes way, without a message", true, 1, 0},
      {"no old file: another diskette is asked for", false, 1, 1},
      {"no room even once the old file is gone", true, 2, 1},
  };
  for (const auto& c : cases) {
    std::string keys = "S\rS" + std::string(static_cast<size_t>(c.messages), 'k') + "s";
    std::vector<bool> temporaryAtMessage;
    DriveA drive;
    platform::VirtualMachine operatorKeys(Keys(keys));
    LookAtEachKey look(operatorKeys.keyboard,
                       [&] { temporaryAtMessage.push_back(drive.Has(Place::kDriveA, "LINEAS.$$$")); });
    ExportRun run({}, &drive, &look);
    if (c.oldFile) drive.Contents(Place::kDriveA, "LINEAS.DAT") = "AN EARLIER EXPORT";
    drive.Fail(Op::kWrite, std::vector<int>(static_cast<size_t>(c.fullWrites), platform::kDiskFull));
    run.Start(kThreeSecondDeleted);
    EXPECT_EQ(run.Diskette(), kTwoLines) << c.what;
    EXPECT_EQ(operatorKeys.keyboard.Remaining(), 0u) << c.what;
    for (bool there : temporaryAtMessage) EXPECT_FALSE(there) << c.what;
    EXPECT_FALSE(drive.Has(Place::kDriveA, "LINEAS.$$$")) << c.what;
  }
}

TEST(DisketteFile, AFullDisketteGivenUpOnLeavesNoTemporaryFileAndTheWorkFileWhole) {
  ExportRun run(Keys("S\rS") + Keys("1234"));
  run.mem.FailNext(Op::kWrite, std::vector<int>(4, platform::kDiskFull));
  EXPECT_THROW(run.Start(kThreeSecondDeleted), ProgramEnded);
  EXPECT_NE(run.vm.screen.Text(18, 1).find("Linea del Error: 56050"), std::string::npos) << run.vm.screen.Dump();
  EXPECT_EQ(run.Work(), WorkFileBytes(kThreeSecondDeleted));
  EXPECT_FALSE(run.mem.Has(Place::kDriveA, "LINEAS.$$$"));
  EXPECT_EQ(run.Diskette(), "<none>");
}

// Files that change what is written to drive A for the first `corrupt` writes,
// as a failing diskette would.
class CorruptingFiles : public MemoryFiles {
 public:
  int WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) override {
    if (corrupt > 0 && bytes.size() > 20) {
      --corrupt;
      std::vector<uint8_t> damaged(bytes.begin(), bytes.end());
      damaged[20] ^= 0x40;
      return MemoryFiles::WriteAt(handle, offset, damaged);
    }
    return MemoryFiles::WriteAt(handle, offset, bytes);
  }
  int corrupt = 0;
};

TEST(DisketteFile, AFileThatReadsBackWrongIsRemovedAndWrittenAgain) {
  CorruptingFiles files;
  files.corrupt = 1;
  ExportRun run(Keys("S\rS") + Keys("k") + Keys("s"), &files);
  run.Start(kThreeSecondDeleted);
  EXPECT_EQ(run.Diskette(), kTwoLines);
  EXPECT_EQ(run.vm.keyboard.Remaining(), 0u);
}

TEST(DisketteFile, ADisketteThatKeepsReadingBackWrongEndsTheRunWithoutAFile) {
  CorruptingFiles files;
  files.corrupt = 100;
  ExportRun run(Keys("S\rS") + Keys("1234"), &files);
  EXPECT_THROW(run.Start(kThreeSecondDeleted), ProgramEnded);
  EXPECT_NE(run.vm.screen.Text(18, 1).find("Linea del Error: 56130"), std::string::npos) << run.vm.screen.Dump();
  EXPECT_EQ(run.Diskette(), "<none>");
  EXPECT_EQ(run.Work(), WorkFileBytes(kThreeSecondDeleted));
}

// The operator, asked about a failed write of drive A, sees how many lines the
// export has made; the final name never holds a file not yet read back whole.
TEST(DisketteFile, AtAFailureTheCounterStandsAtTheLinesMadeAndTheFinalNameIsUntouched) {
  static const struct {
    int skip;  // writes to drive A that succeed first
    const char* counter;
  } cases[] = {{0, "2,184"}, {1, "3,000"}};  // 2,184 lines of 30 bytes fill the first 64 KiB
  for (const auto& c : cases) {
    DriveA drive;
    platform::VirtualMachine keys(Keys("S\rS") + Keys("k") + Keys("s"));
    std::vector<std::string> seen;
    ExportRun* running = nullptr;
    LookAtEachKey look(keys.keyboard, [&] {
      if (!running) return;
      seen.push_back(running->vm.screen.Text(16, 41, 5) + (running->Diskette() == "<none>" ? "" : " with a file"));
    });
    ExportRun run({}, &drive, &look);
    running = &run;
    std::vector<int> codes(static_cast<size_t>(c.skip), 0);
    codes.push_back(platform::kDriveNotReady);
    drive.Fail(Op::kWrite, codes);
    run.Start(ManyNotices(3000));
    ASSERT_EQ(seen.size(), 5u);  // S and Enter, S, the failure's message, s
    EXPECT_EQ(seen[3], c.counter) << "at the failure's message";
    EXPECT_EQ(seen[4], "3,000 with a file") << "once the file is done";
    EXPECT_EQ(run.Diskette().size(), 90000u + 170u);
  }
}

TEST(DisketteFile, AFileThatReadsBackWrongNeverTakesTheFinalName) {
  struct Files : CorruptingFiles {
    int Rename(Place place, std::string_view from, std::string_view to) override {
      if (place == Place::kDriveA) renamed.push_back(Contents(place, from) == kTwoLines);
      return CorruptingFiles::Rename(place, from, to);
    }
    std::vector<bool> renamed;  // whether each file renamed was whole
  } files;
  files.corrupt = 1;
  ExportRun run(Keys("S\rS") + Keys("k") + Keys("s"), &files);
  run.Start(kThreeSecondDeleted);
  EXPECT_EQ(files.renamed, (std::vector<bool>{true}));
  EXPECT_EQ(run.Diskette(), kTwoLines);
  EXPECT_EQ(run.vm.keyboard.Remaining(), 0u);
}

}  // namespace
}  // namespace core
