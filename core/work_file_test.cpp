#include "core/work_file.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/device_codes.h"
#include "platform/virtual/virtual_machine.h"

namespace core {
namespace {

using platform::MemoryFiles;
using platform::OpenMode;
using platform::Place;
using platform::ProgramEnded;

// Exactly 36 characters: the header keeps the filler in bytes 48 to 83, and the rebuild of deleted
// notices compares that whole range with this string.
const std::string kFiller(36, '*');

// The calls that change something, in order, as "what FILE detail".
class LoggingFiles : public platform::Files {
 public:
  // Entries are logged before the call is passed on, so a call that fails is in the log too, and a
  // retried one is there twice. Open, Exists and Length change no existing bytes and leave no
  // entry.
  explicit LoggingFiles(platform::Files& inner) : inner_(inner) {}
  int Open(Place place, std::string_view name, OpenMode mode, int& handle) override {
    int code = inner_.Open(place, name, mode, handle);
    // A handle keeps the name it was opened under, even after a rename, so the log tells the old
    // file from the new one. A handle number used again takes the name of its latest successful
    // open.
    if (code == 0) names_[handle] = std::string(name);
    return code;
  }
  int ReadAt(int handle, int64_t offset, std::span<uint8_t> out, size_t& got) override {
    reads.push_back(names_[handle] + " " + std::to_string(offset) + "+" + std::to_string(out.size()));
    return inner_.ReadAt(handle, offset, out, got);
  }
  int WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) override {
    Log("write " + names_[handle] + " " + std::to_string(offset) + "+" + std::to_string(bytes.size()));
    return inner_.WriteAt(handle, offset, bytes);
  }
  int Length(int handle, int64_t& length) override { return inner_.Length(handle, length); }
  int Truncate(int handle, int64_t length) override {
    Log("truncate " + names_[handle] + " " + std::to_string(length));
    return inner_.Truncate(handle, length);
  }
  int Sync(int handle) override {
    Log("sync " + names_[handle]);
    return inner_.Sync(handle);
  }
  int Lock(int handle) override {
    Log("lock " + names_[handle]);
    return inner_.Lock(handle);
  }
  int Close(int handle) override {
    Log("close " + names_[handle]);
    return inner_.Close(handle);
  }
  void CloseAll() override { inner_.CloseAll(); }
  int Exists(Place place, std::string_view name, bool& exists) override { return inner_.Exists(place, name, exists); }
  int Remove(Place place, std::string_view name) override {
    Log("remove " + std::string(name));
    return inner_.Remove(place, name);
  }
  int Rename(Place place, std::string_view from, std::string_view to) override {
    Log("rename " + std::string(from) + " " + std::string(to));
    return inner_.Rename(place, from, to);
  }
  int SyncDirectory(Place place) override {
    Log("sync folder");
    return inner_.SyncDirectory(place);
  }
  std::vector<std::string> log;
  std::vector<std::string> reads;  // kept apart: only the tests of reading look at them

 private:
  void Log(std::string entry) { log.push_back(std::move(entry)); }
  platform::Files& inner_;
  std::map<int, std::string> names_;
};

Record Notice(const std::string& number, const std::string& given) {
  Record n;
  n.Set(notice::kSocialSecurity, number);
  n.Set(notice::kGiven, given);
  return n;
}

std::string Given(const Record& n) { return n.Field(notice::kGiven.offset, 4); }
std::string NameOf(const Record& n) { return n.Field(notice::kGiven.offset, 6); }

// The order of the members matters: each is built from ones declared above it, and destruction
// runs backwards, so the WorkFile closes its handles while the wrapper and the disk below it still
// exist.
struct Machine {
  explicit Machine(platform::KeyScript keys = {})
      : vm(std::move(keys)),
        console(vm.screen, vm.keyboard),
        recovery(console, vm.machine, {"PELDRANO", "T", "V", false}),
        files(vm.files),
        workFile(files, recovery, "MOV.REI", "REINVO.RAN") {}
  std::string& Contents(const char* name) { return vm.files.Contents(Place::kCurrentDirectory, name); }
  bool Has(const char* name) const { return vm.files.Has(Place::kCurrentDirectory, name); }
  // A header and notices "0000000001" ... named "N1" ...
  void Capture(int notices) {
    // Leaves the work file open with its header count equal to `notices`, since each append stores
    // its own number as the count.
    workFile.Open();
    EmployerHeader h;
    h.registration = "A123456789";
    workFile.WriteHeader(h, kFiller);
    // A failed assertion here returns from Capture alone, not from the test that called it. From
    // notice 10 on the number text is longer than ten characters, so the large capture is checked
    // by name.
    for (int n = 1; n <= notices; ++n)
      ASSERT_TRUE(workFile.AppendNotice(n, Notice("000000000" + std::to_string(n), "N" + std::to_string(n))));
    files.log.clear();
    files.reads.clear();
  }
  platform::VirtualMachine vm;
  console::Console console;
  recovery::Recovery recovery;
  LoggingFiles files;
  WorkFile workFile;
};

// Returns how the run ended, or kStarted when `run` came back normally, so a test that expects
// kHalted also fails when nothing ended the run.
ProgramEnded::How EndOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const ProgramEnded& ended) {
    return ended.how;
  }
  return ProgramEnded::How::kStarted;
}

TEST(WorkFileOpen, CountsWholeRecordsOnly) {
  // Lengths on both sides of a record's end: 156 is one byte short of a record, and 500 holds
  // three records (471 bytes) with 29 bytes left over that are not counted.
  static const struct {
    int length;
    int records;
  } cases[] = {{0, 0}, {156, 0}, {157, 1}, {471, 3}, {500, 3}};
  for (const auto& c : cases) {
    Machine m;
    m.Contents("MOV.REI") = std::string(static_cast<size_t>(c.length), 'x');
    EXPECT_EQ(m.workFile.Open(), c.records) << c.length;
    EXPECT_EQ(m.Contents("MOV.REI").size(), static_cast<size_t>(c.length)) << "opening changes nothing";
  }
}

TEST(WorkFileOpen, CreatesAnAbsentFileEmptyAndMakesItsNameLast) {
  Machine m;
  EXPECT_EQ(m.workFile.Open(), 0);
  EXPECT_TRUE(m.Has("MOV.REI"));
  // The folder flush is the sole entry because the open itself is not logged. On the second Open
  // the name is found, so that step is skipped and the log stays empty.
  EXPECT_EQ(m.files.log, (std::vector<std::string>{"sync folder"}));
  m.workFile.Close();
  m.files.log.clear();
  EXPECT_EQ(m.workFile.Open(), 0);
  EXPECT_TRUE(m.files.log.empty()) << "an existing name needs no flush";
}

TEST(WorkFileHeader, AHeaderOnlyFileIsOneRecordWithNoNotices) {
  Machine m;
  m.Capture(0);
  EXPECT_EQ(m.Contents("MOV.REI").size(), 157u);
  EXPECT_EQ(m.workFile.Open(), 1);
  EXPECT_EQ(m.workFile.ReadHeader().noticeCount, 0);
  EXPECT_EQ(m.workFile.ReadHeader().registration, "A123456789");
  Record n;
  // Notice 1 would start at offset 157, which is the end of this file, so the read gets no bytes
  // and is refused.
  EXPECT_FALSE(m.workFile.ReadNotice(1, n));
}

TEST(WorkFileHeader, AFileTooShortForAHeaderReadsAsAnEmptyOne) {
  Machine m;
  // Fifteen bytes, so the read of record 1 comes back short and ReadHeader returns a default
  // header without decoding the part it got.
  m.Contents("MOV.REI") = "A1234567897ACME";
  m.workFile.Open();
  EXPECT_EQ(m.workFile.ReadHeader(), EmployerHeader{});
}

TEST(WorkFileAppend, WritesAndFlushesTheNoticeBeforeTheCount) {
  Machine m;
  m.Capture(2);
  ASSERT_TRUE(m.workFile.AppendNotice(3, Notice("0000000003", "N3")));
  // Notice 3 starts at 3 * 157 = 471, and the count is the two bytes at 46, low byte first. The
  // flush between the two writes keeps the count from reaching the disk ahead of its record.
  EXPECT_EQ(m.files.log, (std::vector<std::string>{"write MOV.REI 471+157", "sync MOV.REI", "write MOV.REI 46+2",
                                                   "sync MOV.REI"}));
  const std::string& file = m.Contents("MOV.REI");
  EXPECT_EQ(file.size(), 628u);
  EXPECT_EQ(file.substr(46, 2), std::string("\x03\x00", 2));
  EXPECT_EQ(file.substr(471, 10), "0000000003");
}

TEST(WorkFileAppend, RefusesANoticeTheCountCannotNameAndTouchesNothing) {
  static const struct {
    int n;
    bool stored;
  } cases[] = {{0, false}, {-1, false}, {32768, false}, {40000, false}, {32767, true}};
  // The limits are checked before any device step, hence the empty log. The number 32767 is
  // accepted with one notice stored: AppendNotice checks the range, not that n follows the current
  // count.
  for (const auto& c : cases) {
    Machine m;
    m.Capture(1);
    std::string before = m.Contents("MOV.REI");
    EXPECT_EQ(m.workFile.AppendNotice(c.n, Notice("0000000009", "N9")), c.stored) << c.n;
    if (!c.stored) {
      EXPECT_EQ(m.Contents("MOV.REI"), before) << c.n;
      EXPECT_TRUE(m.files.log.empty()) << c.n;
    }
  }
  Machine m;
  m.Capture(0);
  ASSERT_TRUE(m.workFile.AppendNotice(32767, Notice("0000032767", "LAST")));
  // 32767 is 7F FF in hexadecimal, stored low byte first. It is the largest count the signed
  // 16-bit field can hold, and its record ends the file at 32768 records, the header included.
  EXPECT_EQ(m.Contents("MOV.REI").substr(46, 2), "\xFF\x7F");
  EXPECT_EQ(m.Contents("MOV.REI").size(), 32768u * 157u);
}

TEST(WorkFileAppend, ARetriedCountWriteStoresTheNoticeOnce) {
  Machine m(platform::Keys("x"));
  m.Capture(1);
  // The 0 lets the write of the record through and the 70 fails the write of the count. Retrying
  // repeats that one step at offset 46, not the whole append, so the file ends with three records
  // and not four.
  m.vm.files.FailNext(MemoryFiles::Operation::kWrite, {0, 70});
  ASSERT_TRUE(m.workFile.AppendNotice(2, Notice("0000000002", "N2")));
  EXPECT_EQ(m.vm.screen.bells, 1);
  EXPECT_EQ(m.Contents("MOV.REI").size(), 3u * 157u);
  EXPECT_EQ(m.workFile.ReadHeader().noticeCount, 2);
}

TEST(WorkFileAppend, AFullDiskEndsTheRunNamingTheNoticeWrite) {
  Machine m(platform::Keys("x"));
  m.Capture(1);
  // The first write, that of the record, fails and ends the run, so the write of the count is not
  // reached and bytes 46 and 47 still say 1.
  m.vm.files.FailNext(MemoryFiles::Operation::kWrite, {61});
  EXPECT_EQ(EndOf([&] { m.workFile.AppendNotice(2, Notice("0000000002", "N2")); }), ProgramEnded::How::kHalted);
  EXPECT_EQ(m.vm.screen.Text(18, 30, 22), "Linea del Error: 52250");
  EXPECT_EQ(m.vm.screen.Text(16, 30, 22), "Codigo de Error:    61");
  EXPECT_EQ(m.Contents("MOV.REI").substr(46, 2), std::string("\x01\x00", 2)) << "the count names stored notices only";
}

TEST(WorkFileRead, StopsAtTheRecordsTheFileHolds) {
  Machine m;
  m.Capture(3);
  std::string& file = m.Contents("MOV.REI");
  file[46] = 5;              // the header claims five notices
  // These 15 bytes make the file 643 long: four whole records, header included, and a piece.
  // ReadHeader therefore lowers the count from 5 to 643 / 157 - 1 = 3, and that is the count
  // Rebuild is given.
  file += "0000000004 half";  // and the fourth is cut short
  m.workFile.Close();
  EXPECT_EQ(m.workFile.Open(), 4);
  Record n;
  EXPECT_TRUE(m.workFile.ReadNotice(3, n));
  EXPECT_EQ(Given(n), "N3  ");
  EXPECT_FALSE(m.workFile.ReadNotice(4, n));
  EXPECT_FALSE(m.workFile.ReadNotice(5, n));
  EXPECT_FALSE(m.workFile.ReadNotice(0, n));
  EmployerHeader h = m.workFile.ReadHeader();
  EXPECT_EQ(m.workFile.Rebuild(h, kFiller, nullptr), 3);
}

// The copy is emptied on the disk before its name goes: a removal a power cut
// undoes leaves an empty file, which guards nothing.
TEST(WorkFileRewrite, KeepsACopyUntilTheRecordIsOnTheDiskAndNoRebuildFileAfter) {
  Machine m;
  m.Capture(3);
  m.workFile.RewriteNotice(2, Notice("0000000002", "NEW"));
  EXPECT_EQ(m.files.log,
            (std::vector<std::string>{"sync folder", "truncate REINVO.RAN 0", "write REINVO.RAN 0+173", "sync REINVO.RAN", "write MOV.REI 314+157",
                                      "sync MOV.REI", "truncate REINVO.RAN 0", "sync REINVO.RAN", "close REINVO.RAN",
                                      "remove REINVO.RAN"}));
  Record n;
  ASSERT_TRUE(m.workFile.ReadNotice(2, n));
  EXPECT_EQ(Given(n), "NEW ");
  EXPECT_FALSE(m.Has("REINVO.RAN"));
  EXPECT_EQ(m.Contents("MOV.REI").size(), 4u * 157u);
}

// An empty rebuild file (what a run stopped before its removal leaves) is
// removed by the next opening; one that holds anything is not this file's
// business and stays as found.
TEST(WorkFileRewrite, AnEmptyLeftoverRebuildFileIsRemovedByTheNextOpen) {
  static const struct {
    std::string leftover;
    bool kept;
  } cases[] = {{"", false}, {std::string(20 * 157, 'L'), true}};
  for (const auto& c : cases) {
    Machine m;
    m.Capture(2);
    m.workFile.Close();
    m.Contents("REINVO.RAN") = c.leftover;
    m.workFile.Open();
    EXPECT_EQ(m.Has("REINVO.RAN"), c.kept) << c.leftover.size();
  }
}

TEST(WorkFileRewrite, AnInterruptedRewriteIsFinishedByTheNextOpen) {
  Machine first(platform::Keys("x"));
  first.Capture(3);
  first.vm.files.FailNext(MemoryFiles::Operation::kWrite, {0, 57});  // the copy goes, the record does not
  EXPECT_EQ(EndOf([&] { first.workFile.RewriteNotice(2, Notice("0000000002", "NEW")); }), ProgramEnded::How::kHalted);
  EXPECT_EQ(first.Contents("MOV.REI").substr(314 + 65, 4), "N2  ");

  // The same disk, seen by the next run: as left, with a byte of the copy
  // spoiled, and with the work file cut short of the notice the copy names.
  static const struct {
    bool spoiled;
    size_t length;
    int records;
    const char* given;  // notice 2 afterwards
  } cases[] = {{false, 628, 4, "NEW "}, {true, 628, 4, "N2  "}, {false, 314, 2, nullptr}};
  for (const auto& c : cases) {
    Machine next;
    next.Contents("MOV.REI") = first.Contents("MOV.REI").substr(0, c.length);
    next.Contents("REINVO.RAN") = first.Contents("REINVO.RAN");
    if (c.spoiled) next.Contents("REINVO.RAN")[100] ^= 1;
    EXPECT_EQ(next.workFile.Open(), c.records);
    Record n;
    EXPECT_EQ(next.workFile.ReadNotice(2, n), c.given != nullptr);
    if (c.given != nullptr) {
      EXPECT_EQ(Given(n), c.given) << c.spoiled;
    }
    bool finished = !c.spoiled && c.given != nullptr;
    EXPECT_EQ(next.Contents("MOV.REI").size(), c.length) << "finishing never extends the file";
    EXPECT_EQ(next.Has("REINVO.RAN"), !finished) << "a finished copy goes; one not used is left as found";
    if (!finished) {
      EXPECT_EQ(next.Contents("REINVO.RAN").size(), 173u);
    }
  }
}

TEST(WorkFileRewrite, ALeftoverRebuildFileMakesNoDifferenceToTheCopy) {
  Machine m(platform::Keys("x"));
  m.Capture(3);
  // 3140 bytes, far more than a copy. Without the truncate ahead of the write, the copy would sit
  // at the front of a file of the wrong length, and the next Open would refuse it.
  m.Contents("REINVO.RAN") = std::string(20 * 157, 'L');
  m.vm.files.FailNext(MemoryFiles::Operation::kWrite, {0, 57});
  EXPECT_EQ(EndOf([&] { m.workFile.RewriteNotice(3, Notice("0000000003", "NEW")); }), ProgramEnded::How::kHalted);
  EXPECT_EQ(m.Contents("REINVO.RAN").size(), 173u);
  Machine next;
  next.Contents("MOV.REI") = m.Contents("MOV.REI");
  next.Contents("REINVO.RAN") = m.Contents("REINVO.RAN");
  next.workFile.Open();
  Record n;
  ASSERT_TRUE(next.workFile.ReadNotice(3, n));
  EXPECT_EQ(Given(n), "NEW ");
}

TEST(WorkFileRewrite, ALeftoverRebuildFileIsNotTakenForACopy) {
  Machine m;
  m.Capture(2);
  std::string work = m.Contents("MOV.REI");
  m.workFile.Close();
  // As long as a copy, so the length does not rule it out; it begins with the header record
  // instead of the mark, and that does.
  m.Contents("REINVO.RAN") = work.substr(0, 173);
  m.workFile.Open();
  EXPECT_EQ(m.Contents("MOV.REI"), work);
  EXPECT_EQ(m.Contents("REINVO.RAN"), work.substr(0, 173));
}

// Notices 1 to 5 with the listed ones marked deleted.
void DeleteNotices(Machine& m, std::vector<int> deleted) {
  for (int n : deleted) {
    Record r;
    ASSERT_TRUE(m.workFile.ReadNotice(n, r));
    r.Set(notice::kSocialSecurity, "");
    m.workFile.RewriteNotice(n, r);
  }
  m.files.log.clear();
}

TEST(WorkFileRebuild, KeepsTheLiveNoticesInOrderUnderTheWorkFileName) {
  Machine m;
  m.Capture(5);
  DeleteNotices(m, {3});
  EmployerHeader h = m.workFile.ReadHeader();
  EXPECT_EQ(m.workFile.Rebuild(h, kFiller, nullptr), 4);
  EXPECT_FALSE(m.workFile.IsOpen());
  EXPECT_FALSE(m.Has("REINVO.RAN"));
  EXPECT_EQ(m.Contents("MOV.REI").size(), 5u * 157u);
  EXPECT_EQ(m.workFile.Open(), 5);
  EXPECT_EQ(m.workFile.ReadHeader().noticeCount, 4);
  EXPECT_EQ(m.workFile.ReadHeader().registration, "A123456789");
  std::string order;
  Record n;
  // The loop ends where the file does, since ReadNotice goes by the bytes held and not by the
  // header count. A leftover record after the fourth notice would therefore show up in `order`.
  for (int i = 1; m.workFile.ReadNotice(i, n); ++i) order += Given(n);
  EXPECT_EQ(order, "N1  N2  N4  N5  ");
}

// Only the mark and a never-written number are dropped: a number with one
// stray byte is a notice someone typed, and it stays for the operator to mend.
TEST(WorkFileRebuild, KeepsANoticeWhoseNumberHoldsAStrayZeroByte) {
  Machine m;
  m.Capture(4);
  const struct {
    int notice;
    std::string number;
  } marks[] = {{1, std::string("10000\0" "0001", 10)}, {2, std::string(10, '\0')}, {3, std::string(10, ' ')}};
  for (const auto& mark : marks) {
    Record r;
    ASSERT_TRUE(m.workFile.ReadNotice(mark.notice, r));
    r.bytes.replace(notice::kSocialSecurity.offset, notice::kSocialSecurity.length, mark.number);
    m.workFile.RewriteNotice(mark.notice, r);
  }
  EXPECT_EQ(m.workFile.Rebuild(m.workFile.ReadHeader(), kFiller, nullptr), 2);
  m.workFile.Open();
  std::string order;
  Record n;
  for (int i = 1; m.workFile.ReadNotice(i, n); ++i) order += Given(n);
  EXPECT_EQ(order, "N1  N4  ");
  ASSERT_TRUE(m.workFile.ReadNotice(1, n));
  EXPECT_EQ(n.Field(notice::kSocialSecurity), marks[0].number);
}

TEST(WorkFileRebuild, OfOnlyDeletedNoticesLeavesAHeaderWithNoNotices) {
  Machine m;
  m.Capture(3);
  DeleteNotices(m, {1, 2, 3});
  // No notice is kept, so no block is written and the new file gets its header alone. Rebuild
  // closes the work file, and the checks below read the disk directly.
  EXPECT_EQ(m.workFile.Rebuild(m.workFile.ReadHeader(), kFiller, nullptr), 0);
  EXPECT_EQ(m.Contents("MOV.REI").size(), 157u);
  EXPECT_EQ(m.Contents("MOV.REI").substr(46, 2), std::string("\0\0", 2));
  EXPECT_EQ(m.Contents("MOV.REI").substr(48, 36), kFiller);
}

TEST(WorkFileRebuild, EmptiesALeftoverRebuildFileAndFlushesItBeforeTheRename) {
  Machine m;
  m.Capture(3);
  DeleteNotices(m, {3});
  m.Contents("REINVO.RAN") = std::string(10 * 157, 'L');
  m.files.log.clear();
  EXPECT_EQ(m.workFile.Rebuild(m.workFile.ReadHeader(), kFiller, nullptr), 2);
  EXPECT_EQ(m.Contents("MOV.REI").size(), 3u * 157u);
  EXPECT_EQ(m.Contents("MOV.REI").find('L'), std::string::npos);
  // The two kept notices go out as one block of 314 bytes. The header is written after them
  // because the number kept is not known before the copying is done.
  EXPECT_EQ(m.files.log, (std::vector<std::string>{"truncate REINVO.RAN 0", "write REINVO.RAN 157+314",
                                                   "write REINVO.RAN 0+157", "sync REINVO.RAN", "close REINVO.RAN",
                                                   "close MOV.REI", "rename REINVO.RAN MOV.REI", "sync folder"}));
}

// A program that holds the work file open (a spreadsheet) keeps the rebuilt
// file from taking its name: once it lets go the retry goes through, and a
// run that cannot go on leaves no rebuild file behind.
TEST(WorkFileRebuild, AWorkFileAnotherProgramHoldsIsRetriedAndLeavesNoRebuildFileBehind) {
  {
    Machine m(platform::Keys("x"));
    m.Capture(3);
    DeleteNotices(m, {2});
    m.vm.files.FailNext(MemoryFiles::Operation::kRename, {platform::kHeldByAnotherProgram});
    EXPECT_EQ(m.workFile.Rebuild(m.workFile.ReadHeader(), kFiller, nullptr), 2);
    EXPECT_FALSE(m.Has("REINVO.RAN"));
    EXPECT_EQ(m.Contents("MOV.REI").size(), 3u * 157u);
  }
  {
    Machine m(platform::Keys("abcd"));
    m.Capture(3);
    DeleteNotices(m, {2});
    std::string before = m.Contents("MOV.REI");
    m.vm.files.FailNext(MemoryFiles::Operation::kRename, std::vector<int>(4, platform::kHeldByAnotherProgram));
    EXPECT_EQ(EndOf([&] { m.workFile.Rebuild(m.workFile.ReadHeader(), kFiller, nullptr); }), ProgramEnded::How::kHalted);
    EXPECT_FALSE(m.Has("REINVO.RAN"));
    EXPECT_EQ(m.Contents("MOV.REI"), before) << "the work file as it was";
  }
}

TEST(WorkFileRebuild, ARebuildEndedOnTheWayLeavesNoRebuildFileBehind) {
  Machine m(platform::Keys("a"));
  m.Capture(3);
  DeleteNotices(m, {2});
  std::string before = m.Contents("MOV.REI");
  m.vm.files.FailNext(MemoryFiles::Operation::kWrite, {platform::kDiskFull});
  EXPECT_EQ(EndOf([&] { m.workFile.Rebuild(m.workFile.ReadHeader(), kFiller, nullptr); }), ProgramEnded::How::kHalted);
  EXPECT_FALSE(m.Has("REINVO.RAN"));
  EXPECT_EQ(m.Contents("MOV.REI"), before);
}

// Nothing deleted, nothing beyond the count, nothing the copy would change:
// the rebuilt file would be the same bytes, so none are written.
TEST(WorkFileRebuild, ARebuildThatCannotChangeAByteWritesNothing) {
  // Rebuild takes a plain function pointer; a lambda without captures converts to one, which the
  // unary plus in the table makes explicit.
  auto keepAll = [](const Record& from, Record& to) { to = from; };
  auto keepNumberOnly = [](const Record& from, Record& to) { to.Set(0, 10, from.Field(0, 10)); };
  static const struct {
    const char* what;
    int deleted;  // 0: none
    // Added behind the last record while the count stays 3. The length then differs from the
    // expected 628 bytes, which is enough for a rebuild.
    std::string tail;
    RebuildCopy copy;
    bool writes;
  } cases[] = {
      {"nothing to drop", 0, "", nullptr, false},
      {"nothing to drop, the program's copy keeps every byte", 0, "", +keepAll, false},
      {"a deleted notice", 2, "", nullptr, true},
      {"a record beyond the count", 0, std::string(157, 'x'), nullptr, true},
      {"a copy that blanks bytes", 0, "", +keepNumberOnly, true},
  };
  for (const auto& c : cases) {
    Machine m;
    m.Capture(3);
    if (c.deleted) DeleteNotices(m, {c.deleted});
    m.Contents("MOV.REI") += c.tail;
    const std::string before = m.Contents("MOV.REI");
    m.files.log.clear();
    m.workFile.Rebuild(m.workFile.ReadHeader(), kFiller, c.copy);
    EXPECT_FALSE(m.workFile.IsOpen()) << c.what;
    bool wrote = false;
    // Closing the work file is logged in each case, so only write and sync entries count as
    // writing.
    for (const std::string& call : m.files.log) wrote = wrote || call.starts_with("write") || call.starts_with("sync");
    EXPECT_EQ(wrote, c.writes) << c.what;
    if (!c.writes) {
      EXPECT_EQ(m.Contents("MOV.REI"), before) << c.what;
    }
  }
}

TEST(WorkFileRebuild, CopiesThroughTheProgramsHookOntoBlankRecords) {
  Machine m;
  m.Capture(2);
  auto copyNumberOnly = [](const Record& from, Record& to) {
    to.Set(notice::kSocialSecurity, from.Field(0, 10));
  };
  m.workFile.Rebuild(m.workFile.ReadHeader(), kFiller, copyNumberOnly);
  EXPECT_EQ(m.Contents("MOV.REI").substr(157), "0000000001" + std::string(147, ' ') + "0000000002" + std::string(147, ' '));
}

// Notices 1 to 1000, with every third one deleted in place.
void CaptureThousandDeletingEveryThird(Machine& m) {
  m.Capture(1000);
  std::string& file = m.Contents("MOV.REI");
  // Edits the bytes directly, so no copy is made and REINVO.RAN does not exist yet; its creation
  // is why the rebuild's log starts with a folder flush. The notices deleted are 3 to 999, 333 in
  // all.
  for (int n = 3; n <= 1000; n += 3) file.replace(static_cast<size_t>(n) * 157, 10, std::string(10, ' '));
}

TEST(WorkFileRebuild, WritesTheKeptNoticesInBlocksOfWholeRecords) {
  Machine m;
  CaptureThousandDeletingEveryThird(m);
  EmployerHeader header = m.workFile.ReadHeader();
  m.files.log.clear();
  m.files.reads.clear();
  EXPECT_EQ(m.workFile.Rebuild(header, kFiller, nullptr), 667);
  // 417 records of 157 bytes are the most that fit in 64 KiB.
  std::vector<std::string> head(m.files.log.begin(), m.files.log.begin() + 6);
  // The first block is 417 * 157 = 65469 bytes, as one more record would pass 65536. The other 667
  // - 417 = 250 notices make 39250 bytes, placed at record 418's offset, 418 * 157 = 65626.
  EXPECT_EQ(head, (std::vector<std::string>{"sync folder", "truncate REINVO.RAN 0", "write REINVO.RAN 157+65469",
                                            "write REINVO.RAN 65626+39250", "write REINVO.RAN 0+157",
                                            "sync REINVO.RAN"}));
  // The look for a change stops at the first deleted notice (the third); then
  // the copy reads the whole file.
  EXPECT_EQ(m.files.reads, (std::vector<std::string>{"MOV.REI 0+157", "MOV.REI 157+65469", "MOV.REI 157+65469",
                                                     "MOV.REI 65626+65469", "MOV.REI 131095+26062"}));
  EXPECT_EQ(m.workFile.Open(), 668);
  Record n;
  ASSERT_TRUE(m.workFile.ReadNotice(417, n));
  // Of notices 1 to 625, 208 are deleted and 417 remain, so N625 closes the first block and N626
  // opens the second. A slip in the block's starting place would show at this border.
  EXPECT_EQ(NameOf(n), "N625  ");  // the last of the first block
  ASSERT_TRUE(m.workFile.ReadNotice(418, n));
  EXPECT_EQ(NameOf(n), "N626  ");
  ASSERT_TRUE(m.workFile.ReadNotice(667, n));
  EXPECT_EQ(NameOf(n), "N1000 ");
}

TEST(WorkFileLock, ARefusedLockLeavesTheFileAndNoHandle) {
  Machine m;
  m.Contents("MOV.REI") = "data of the other program";
  // Lock has to open the file before it can be refused, and that open keeps the contents. The zero
  // open count shows that the handle is given back after the refusal.
  m.vm.files.lockedByOthers = {"MOV.REI"};
  EXPECT_FALSE(m.workFile.Lock());
  EXPECT_EQ(m.Contents("MOV.REI"), "data of the other program");
  EXPECT_EQ(m.vm.files.OpenCount(), 0u);
}

TEST(WorkFileLock, TheRebuiltFileIsLockedBeforeItTakesTheName) {
  Machine m;
  // From here the work file is open twice, once for the lock and once for the data, which is why
  // "close MOV.REI" appears twice below.
  ASSERT_TRUE(m.workFile.Lock());
  m.Capture(2);
  DeleteNotices(m, {2});  // something to rebuild
  m.workFile.Rebuild(m.workFile.ReadHeader(), kFiller, nullptr);
  ASSERT_GE(m.files.log.size(), 6u);
  std::vector<std::string> tail(m.files.log.end() - 6, m.files.log.end());
  // The last close is the old file's lock, given up once the new name is durable.
  EXPECT_EQ(tail, (std::vector<std::string>{"lock REINVO.RAN", "close REINVO.RAN", "close MOV.REI",
                                            "rename REINVO.RAN MOV.REI", "sync folder", "close MOV.REI"}));
}

TEST(WorkFileDiscard, EmptiesTheFileInPlace) {
  Machine m;
  m.Capture(2);
  m.workFile.Discard();
  EXPECT_EQ(m.Contents("MOV.REI"), "");
  EXPECT_EQ(m.files.log, (std::vector<std::string>{"truncate MOV.REI 0", "sync MOV.REI"}));
  // Works without another Open because Discard leaves the handle open; the file then holds its
  // header record alone.
  m.workFile.WriteHeader(EmployerHeader{}, kFiller);
  EXPECT_EQ(m.workFile.Open(), 1);
}

}  // namespace
}  // namespace core
