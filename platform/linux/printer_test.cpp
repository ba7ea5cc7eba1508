#include "platform/linux/printer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/device_codes.h"
#include "platform/linux/test_folders.h"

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

TEST(FilePrinter, AFullDiskIsOutOfPaperAndLeavesNoPartOfTheLine) {
  ScratchFolder scratch;
  if (!scratch.MountSmall("out", 64 * 1024)) GTEST_SKIP() << "mounting is not allowed here";
  // Leave two pages: one for the first line, one more for the start of the long line.
  std::string filler = scratch.Sub("out/FILLER");
  {
    std::ofstream out(filler, std::ios::binary);
    out << std::string(64 * 1024 - 8192, 'f');
  }
  FilePrinter printer(scratch.Sub("out/LPT1.PRN"));
  ASSERT_EQ(printer.BeginJob(), kOk);
  ASSERT_EQ(printer.Write("FIRST\r\n"), kOk);
  std::string line(10000, 'L');
  line += "\r\n";
  EXPECT_EQ(printer.Write(line), kOutOfPaper);
  EXPECT_EQ(ReadWhole(scratch.Sub("out/LPT1.PRN")), "FIRST\r\n");
  std::filesystem::remove(filler);
  EXPECT_EQ(printer.Write(line), kOk);
  EXPECT_EQ(printer.EndJob(), kOk);
  EXPECT_EQ(ReadWhole(scratch.Sub("out/LPT1.PRN")), "FIRST\r\n" + line);
}

TEST(MakePrinter, SendsToTheFileLpt1NamesOrToLpt1PrnHere) {
  ScratchFolder scratch;
  std::string path = scratch.Sub("listing.prn");
  ::setenv("LPT1", path.c_str(), 1);
  auto named = MakePrinter();
  ::unsetenv("LPT1");
  named->BeginJob();
  named->Write("A\r\n");
  named->EndJob();
  EXPECT_EQ(ReadWhole(path), "A\r\n");

  auto here = std::filesystem::current_path();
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
