#include "platform/linux/printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/device_codes.h"
#include "platform/linux/test_folder.h"

namespace platform {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FilePrinter, AppendsEachJobsBytesAsAPrinterGetsThem) {
  ScratchFolder scratch;
  std::string path = scratch.Sub("LPT1.PRN");
  std::ofstream(path, std::ios::binary) << "EARLIER";
  FilePrinter printer(path);
  EXPECT_EQ(printer.BeginJob(), kOk);
  EXPECT_EQ(printer.Write("PELDRANO  \x82\xA4\r\n"), kOk);
  EXPECT_EQ(printer.Write("\x0C"), kOk);
  EXPECT_EQ(printer.EndJob(), kOk);
  EXPECT_EQ(printer.BeginJob(), kOk);
  // The length is given because the bytes start with a NUL, which would end an ordinary literal at
  // once. The expected total of 26 below is 7 earlier bytes, 14 and 1 from the first job and 4
  // from this one.
  EXPECT_EQ(printer.Write(std::string("\0\xFF\r\n", 4)), kOk);
  EXPECT_EQ(printer.EndJob(), kOk);
  EXPECT_EQ(ReadWhole(path), std::string("EARLIERPELDRANO  \x82\xA4\r\n\x0C\0\xFF\r\n", 26));
}

TEST(FilePrinter, AMissingFolderTimesOutAndTheRetriedLineArrivesOnce) {
  ScratchFolder scratch;
  FilePrinter printer(scratch.Sub("out/LPT1.PRN"));
  EXPECT_EQ(printer.BeginJob(), kDeviceTimeout);
  EXPECT_EQ(printer.Write("LINE 1\r\n"), kDeviceTimeout);
  std::filesystem::create_directory(scratch.Sub("out"));
  // BeginJob is not repeated: Write opens the file itself once the folder exists. The unit refused
  // above was not kept, so sending it again puts it in the file once.
  EXPECT_EQ(printer.Write("LINE 1\r\n"), kOk);
  EXPECT_EQ(printer.EndJob(), kOk);
  EXPECT_EQ(ReadWhole(scratch.Sub("out/LPT1.PRN")), "LINE 1\r\n");
}

TEST(FilePrinter, ASinkThatRefusesBytesIsADeviceFault) {
  ScratchFolder scratch;
  if (!scratch.MakeReadOnly("out")) GTEST_SKIP() << "no read-only mount or immutable flag here";
  FilePrinter printer(scratch.Sub("out/LPT1.PRN"));
  EXPECT_EQ(printer.BeginJob(), kDeviceFault);
}

// Unit n of a test job: 1000 bytes, so that 65 of them fill a buffer.
std::string Unit(int n) {
  std::string number = std::to_string(n);
  // The digits and the filler make 998 bytes and CR LF the other two: unit 7 is one digit and 997
  // x's.
  return number + std::string(998 - number.size(), 'x') + "\r\n";
}

std::string Units(int first, int last) {
  std::string bytes;
  // Both ends are included, so Units(66, 150) is 85 units.
  for (int n = first; n <= last; ++n) bytes += Unit(n);
  return bytes;
}

// Sends units 1 to `units` as the listing does, each step retried until the
// sink takes it. `afterUnit` runs once a unit is taken; `fix` plays the
// operator at each failure. Returns the failures, as "unit 7: 27" or "end: 27".
std::vector<std::string> SendJob(Printer& printer, int units, const std::function<void(int)>& afterUnit,
                                 const std::function<void()>& fix) {
  std::vector<std::string> failures;
  auto step = [&](const std::string& what, auto operation) {
    // The limit of 10 counts failures over the whole job. Past it, a failing step is tried once
    // and given up, so a sink that never recovers ends the test with a wrong list and not an
    // endless loop.
    for (int code; (code = operation()) != kOk && failures.size() < 10;) {
      failures.push_back(what + ": " + std::to_string(code));
      fix();
    }
  };
  step("begin", [&] { return printer.BeginJob(); });
  for (int n = 1; n <= units; ++n) {
    step("unit " + std::to_string(n), [&] { return printer.Write(Unit(n)); });
    afterUnit(n);
  }
  step("end", [&] { return printer.EndJob(); });
  return failures;
}

TEST(FilePrinter, AFullDiskIsOutOfPaperAndTheRetriesLeaveEachUnitOnce) {
  constexpr size_t kDisk = 256 * 1024;
  constexpr size_t kEverything = kDisk;
  // A buffer holds units 1-65, 66-130 and 131-150. The disk's free room counts
  // in 4 KiB pages: the first buffer takes 16 of them, the first two 32, the
  // whole job 37.
  static const struct {
    const char* what;
    size_t room;
    std::vector<size_t> freed;  // at each failure, in turn
    std::vector<std::string> failures;
  } cases[] = {
      {"a disk full before the first buffer", 0, {kEverything}, {"unit 66: 27"}},
      {"a disk that fills at the second buffer", 96 * 1024, {kEverything}, {"unit 131: 27"}},
      {"too little room made twice",
       96 * 1024,
       {4096, 4096, kEverything},
       {"unit 131: 27", "unit 131: 27", "unit 131: 27"}},
      {"a disk that fills at the last buffer", 136 * 1024, {4096, kEverything}, {"end: 27", "end: 27"}},
      {"a disk that fills twice in one job", 96 * 1024, {40 * 1024, kEverything}, {"unit 131: 27", "end: 27"}},
  };
  // In 4 KiB pages, 96 KiB is 24: enough for the first buffer's 16 but not the 32 of two. Freeing
  // one page twice gives 26, still too few. Freeing 40 KiB gives 34, which takes the second buffer
  // but not the whole job's 37, so the next failure comes at the end. 136 KiB is also 34, and one
  // page more is still short.
  for (const auto& c : cases) {
    ScratchFolder scratch;
    if (!scratch.MountSmall("out", kDisk)) GTEST_SKIP() << "mounting is not allowed here";
    std::string filler = scratch.Sub("out/FILLER");
    std::string path = scratch.Sub("out/LPT1.PRN");
    size_t fillerSize = kDisk - c.room;
    std::ofstream(filler, std::ios::binary) << std::string(fillerSize, 'f');
    std::string job = Units(1, 150);
    size_t fixes = 0;
    FilePrinter printer(path);
    auto failures = SendJob(printer, 150, [](int) {}, [&] {
      // What a failure leaves is whole units, each once.
      std::string held = ReadWhole(path);
      // Units are 1000 bytes long, so a remainder would show a unit cut in the middle; the next
      // check shows one repeated or out of order.
      EXPECT_EQ(held.size() % 1000, 0u) << c.what;
      EXPECT_EQ(held, job.substr(0, held.size())) << c.what;
      size_t freed = fixes < c.freed.size() ? c.freed[fixes++] : 0;
      // The size is unsigned, so the minimum keeps it from wrapping below zero when more is freed
      // than the filler holds.
      fillerSize -= std::min(freed, fillerSize);
      std::filesystem::resize_file(filler, fillerSize);
    });
    EXPECT_EQ(failures, c.failures) << c.what;
    EXPECT_EQ(ReadWhole(path), job) << c.what;
  }
}

TEST(FilePrinter, AFolderRemovedMidJobTimesOutAndGetsBackEveryUnitNotYetWrittenOut) {
  // Units go out in buffers of 1-65, 66-130 and 131-150. Those written out
  // before the folder went are gone with it; those still held arrive once.
  static const struct {
    int removedAfter;
    std::vector<std::string> failures;
    int firstInFile;
  } cases[] = {
      {10, {"unit 66: 24", "unit 66: 24"}, 1},
      {100, {"unit 131: 24", "unit 131: 24"}, 66},
      {140, {"end: 24", "end: 24"}, 131},
  };
  // After unit 10 nothing has been written out, so the file restarts at 1. After unit 100 the
  // first buffer is lost and the file starts at 66; after 140 two are lost and it starts at 131.
  for (const auto& c : cases) {
    ScratchFolder scratch;
    std::string folder = scratch.Sub("out");
    std::filesystem::create_directory(folder);
    int fixes = 0;
    FilePrinter printer(folder + "/LPT1.PRN");
    // The folder comes back at the second failure, not the first, so one retry runs into the same
    // fault and must keep the held units too.
    auto failures = SendJob(
        printer, 150, [&](int n) { if (n == c.removedAfter) std::filesystem::remove_all(folder); },
        [&] { if (++fixes == 2) std::filesystem::create_directory(folder); });
    EXPECT_EQ(failures, c.failures) << c.removedAfter;
    EXPECT_EQ(ReadWhole(folder + "/LPT1.PRN"), Units(c.firstInFile, 150)) << c.removedAfter;
  }
}

TEST(FilePrinter, AUnitLongerThanTheBufferIsCutBackWholeOnAFullDisk) {
  ScratchFolder scratch;
  if (!scratch.MountSmall("out", 128 * 1024)) GTEST_SKIP() << "mounting is not allowed here";
  std::string filler = scratch.Sub("out/FILLER");
  std::ofstream(filler, std::ios::binary) << std::string(96 * 1024, 'f');
  std::string path = scratch.Sub("out/LPT1.PRN");
  // The line is 70002 bytes and needs 18 pages of 4 KiB, while the filler leaves 32 KiB, or 8
  // pages.
  std::string line = std::string(70000, 'L') + "\r\n";
  FilePrinter printer(path);
  ASSERT_EQ(printer.BeginJob(), kOk);
  ASSERT_EQ(printer.Write("FIRST\r\n"), kOk);
  EXPECT_EQ(printer.Write(line), kOk);
  EXPECT_EQ(printer.EndJob(), kOutOfPaper);
  // The part of the long line that did fit has been removed again, leaving the shorter unit before
  // it intact. The retry can then append the whole line without doubling its start.
  EXPECT_EQ(ReadWhole(path), "FIRST\r\n");
  std::filesystem::remove(filler);
  EXPECT_EQ(printer.EndJob(), kOk);
  EXPECT_EQ(ReadWhole(path), "FIRST\r\n" + line);
}

TEST(FilePrinter, AJobNeverEndedStillLeavesItsUnitsInTheFile) {
  ScratchFolder scratch;
  std::string path = scratch.Sub("LPT1.PRN");
  {
    // The inner scope destroys the printer without EndJob, so the units must be written out by its
    // destructor before the file is read.
    FilePrinter printer(path);
    ASSERT_EQ(printer.BeginJob(), kOk);
    ASSERT_EQ(printer.Write("LINE 1\r\n"), kOk);
    ASSERT_EQ(printer.Write("LINE 2\r\n"), kOk);
  }
  EXPECT_EQ(ReadWhole(path), "LINE 1\r\nLINE 2\r\n");
}

TEST(MakePrinter, SendsToTheFileLpt1NamesOrToLpt1PrnHere) {
  ScratchFolder scratch;
  std::string path = scratch.Sub("listing.prn");
  ::setenv("LPT1", path.c_str(), 1);
  auto named = MakePrinter();
  ::unsetenv("LPT1");
  // The variable is already unset here, so the bytes arrive at path only if MakePrinter read it
  // when called.
  named->BeginJob();
  named->Write("A\r\n");
  named->EndJob();
  EXPECT_EQ(ReadWhole(path), "A\r\n");

  auto here = std::filesystem::current_path();
  // The default name is relative, so the scratch folder stays current until EndJob is done. The
  // earlier folder is restored before the scratch folder goes away.
  std::filesystem::current_path(scratch.Path());
  auto byDefault = MakePrinter();
  byDefault->BeginJob();
  byDefault->Write("B\r\n");
  byDefault->EndJob();
  std::filesystem::current_path(here);
  EXPECT_EQ(ReadWhole(scratch.Sub("LPT1.PRN")), "B\r\n");
}

}  // namespace
}  // namespace platform
