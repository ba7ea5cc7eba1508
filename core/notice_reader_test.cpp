/*
 * Checks which notices the reader gives and which device reads it makes to get them. Each test
 * builds a work file in memory, opens it through the real WorkFile and recovery code, and compares
 * the logged offsets and lengths with the expected ones. Records are 157 bytes, so notice 1 starts
 * at offset 157, just after the header.
 */
#include "core/notice_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/device_codes.h"
#include "platform/virtual/virtual_machine.h"

namespace core {
namespace {

using platform::MemoryFiles;
using platform::Place;

// Files in memory that note each read as "offset+length".
class ReadLog : public MemoryFiles {
 public:
  int ReadAt(int handle, int64_t offset, std::span<uint8_t> out, size_t& got) override {
    // Logged before the base class runs, so a read that fails is noted as well as its retry.
    reads.push_back(std::to_string(offset) + "+" + std::to_string(out.size()));
    return MemoryFiles::ReadAt(handle, offset, out, got);
  }
  std::vector<std::string> reads;
};

// A work file of a header and notices named "N1" ... "N<count>", opened.
struct Reading {
  explicit Reading(int notices, platform::KeyScript keys = {})
      : vm(std::move(keys)),
        console(vm.screen, vm.keyboard),
        recovery(console, vm.machine, {"PELDRANO", "T", "V", false}),
        workFile(files, recovery, "MOV.REI", "REINVO.RAN") {
    std::string& bytes = files.Contents(Place::kCurrentDirectory, "MOV.REI");
    bytes = std::string(kRecordLength, 'H');
    for (int n = 1; n <= notices; ++n) {
      Record r;
      r.Set(0, 6, "N" + std::to_string(n));
      bytes += r.bytes;
    }
    workFile.Open();
    // Anything read while opening is dropped from the log, which leaves just the reads made for
    // notices.
    files.reads.clear();
  }
  std::string ReadAll(int count, recovery::Statement statement = recovery::kReadNoticeRecord) {
    NoticeReader reader(workFile, count, statement);
    std::string given;
    for (Record n; reader.Next(n);) given += n.Field(0, 6);
    return given;
  }
  // The order of these members matters: each is constructed from ones declared above it, workFile
  // last since it needs both files and recovery.
  platform::VirtualMachine vm;
  console::Console console;
  recovery::Recovery recovery;
  ReadLog files;
  WorkFile workFile;
};

TEST(NoticeReader, GivesTheNoticesInOrderFetchingWholeRecordsUpTo64KiB) {
  Reading r(1000);
  NoticeReader reader(r.workFile, 1000, recovery::kReadNoticeRecord);
  std::vector<std::string> names;
  for (Record n; reader.Next(n);) names.push_back(n.Field(0, 6));
  ASSERT_EQ(names.size(), 1000u);
  EXPECT_EQ(names[0], "N1    ");
  EXPECT_EQ(names[416], "N417  ");  // the last of the 417 records that fit in 64 KiB
  EXPECT_EQ(names[417], "N418  ");
  EXPECT_EQ(names[999], "N1000 ");
  // Two fetches of 417 records (417 x 157 = 65469 bytes) leave 1000 - 834 = 166 records, or 26062
  // bytes, for the third.
  EXPECT_EQ(r.files.reads, (std::vector<std::string>{"157+65469", "65626+65469", "131095+26062"}));
  Record n;
  EXPECT_FALSE(reader.Next(n)) << "it stays at the end";
  EXPECT_EQ(r.files.reads.size(), 3u);
}

TEST(NoticeReader, StopsAtTheCountOrAtTheLastWholeRecord) {
  static const struct {
    int count;  // the count it is given
    const char* given;
    std::vector<std::string> reads;
  } cases[] = {
      {0, "", {}},
      {-1, "", {}},
      {2, "N1    N2    ", {"157+314"}},
      {3, "N1    N2    N3    ", {"157+471"}},
      {5, "N1    N2    N3    ", {"157+785"}},  // the fourth record cut short, the fifth absent
  };
  for (const auto& c : cases) {
    Reading r(3);
    r.files.Contents(Place::kCurrentDirectory, "MOV.REI") += "N4 half";
    EXPECT_EQ(r.ReadAll(c.count), c.given) << c.count;
    EXPECT_EQ(r.files.reads, c.reads) << c.count;
  }
}

TEST(NoticeReader, AFailedFetchIsRetriedForTheSameRecordsOnceTheOperatorAnswers) {
  // The one key is the operator's answer to the failure; the test ends by checking that it was
  // consumed.
  Reading r(3, platform::Keys("x"));
  r.files.FailNext(MemoryFiles::Operation::kRead, {platform::kDriveNotReady});
  EXPECT_EQ(r.ReadAll(3, recovery::kRebuildReadNotice), "N1    N2    N3    ");
  EXPECT_EQ(r.files.reads, (std::vector<std::string>{"157+471", "157+471"}));
  EXPECT_EQ(r.vm.keyboard.Remaining(), 0u);
}

TEST(NoticeReader, TellsWhenTheNextNoticeNeedsAFetch) {
  Reading r(420);
  NoticeReader reader(r.workFile, 420, recovery::kReadNoticeRecord);
  EXPECT_EQ(reader.Buffered(), 0u);
  Record n;
  ASSERT_TRUE(reader.Next(n));
  EXPECT_EQ(reader.Buffered(), 416u);
  // The first fetch held 417 notices, so these 416 empty it. The next call fetches the last 3 and
  // gives one, leaving 2.
  for (int i = 0; i < 416; ++i) reader.Next(n);
  EXPECT_EQ(reader.Buffered(), 0u);
  ASSERT_TRUE(reader.Next(n));
  EXPECT_EQ(n.Field(0, 6), "N418  ");
  EXPECT_EQ(reader.Buffered(), 2u);
}

}  // namespace
}  // namespace core
