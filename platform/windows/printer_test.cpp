/*
 * Drives the sinks through real files and the real spooler and compares what they leave behind.
 * The file tests make each failure with an actual missing folder or locked file, then clear it and
 * repeat the same Write on the same object. The spooler test needs no installed printer, because
 * it asks for one that is not there. PagesOf is checked alone, from a table of inputs.
 */
#include "platform/windows/printer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "platform/device_codes.h"
#include "platform/windows/test_folder.h"

namespace platform {
namespace {

std::string Contents(const std::filesystem::path& path) {
  // Binary mode keeps "\r\n" as two bytes; text mode would hide a difference in line ends.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WindowsFilePrinter, AppendsEachJobsExactBytes) {
  TestFolder folder;
  std::string path = (folder / "LISTADO.PRN").string();
  std::ofstream(path, std::ios::binary) << "before\r\n";
  const std::string job = "HOJA 1 \xA5\xB3\xC9\r\n\x0C" "HOJA 2\r\n\x0C";
  // A new printer object each time shows that reopening appends: 8 bytes stood there before, and
  // two jobs of 22 make 52.
  for (int run = 0; run < 2; ++run) {
    WindowsFilePrinter printer(path);
    ASSERT_EQ(printer.BeginJob(), kOk);
    ASSERT_EQ(printer.Write("HOJA 1 \xA5\xB3\xC9\r\n"), kOk);
    ASSERT_EQ(printer.Write("\x0C"), kOk);
    ASSERT_EQ(printer.Write("HOJA 2\r\n"), kOk);
    ASSERT_EQ(printer.Write("\x0C"), kOk);
    ASSERT_EQ(printer.EndJob(), kOk);
  }
  EXPECT_EQ(Contents(path), "before\r\n" + job + job);
}

TEST(WindowsFilePrinter, AMissingFolderIsATimeOutAndTheRetrySendsTheUnitOnce) {
  TestFolder folder;
  std::filesystem::path missing = folder / "SALIDA";
  WindowsFilePrinter printer((missing / "LISTADO.PRN").string());
  EXPECT_EQ(printer.BeginJob(), kDeviceTimeout);
  // The failed BeginJob does not block Write, which tries the open itself. Neither attempt had a
  // file to write to, so the third leaves the line once.
  EXPECT_EQ(printer.Write("LINEA 1\r\n"), kDeviceTimeout);
  std::filesystem::create_directory(missing);
  EXPECT_EQ(printer.Write("LINEA 1\r\n"), kOk);
  EXPECT_EQ(printer.EndJob(), kOk);
  EXPECT_EQ(Contents(missing / "LISTADO.PRN"), "LINEA 1\r\n");
}

TEST(WindowsFilePrinter, ASinkHeldByAnotherProgramIsADeviceFaultUntilItLetsGo) {
  TestFolder folder;
  std::filesystem::path path = folder / "LISTADO.PRN";
  // Share mode 0 refuses every other open, which must give a different code from the missing
  // folder above. CREATE_ALWAYS leaves the file empty, so the final contents are the retry's
  // alone.
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  WindowsFilePrinter printer(path.string());
  EXPECT_EQ(printer.Write("LINEA\r\n"), kDeviceFault);
  CloseHandle(held);
  EXPECT_EQ(printer.Write("LINEA\r\n"), kOk);
  EXPECT_EQ(printer.EndJob(), kOk);
  EXPECT_EQ(Contents(path), "LINEA\r\n");
}

TEST(PagesOf, SplitsLinesAtLineEndsAndPagesAtFormFeeds) {
  using Pages = std::vector<std::vector<std::string>>;
  // Some literals break after \x0C because a following D or B would be read as another hex digit.
  struct Case {
    std::string bytes;
    Pages pages;
  } cases[] = {
      {"", {{}}},
      {"UNO\r\nDOS\r\n", {{"UNO", "DOS"}}},
      {"UNO\r\n\x0C" "DOS\r\n\x0C", {{"UNO"}, {"DOS"}}},
      {"UNO\r\n\r\nTRES", {{"UNO", "", "TRES"}}},
      {"A\x0C\x0C" "B", {{"A"}, {}, {"B"}}},
      {"\xC9\xCD\xBB\r\n", {{"\xC9\xCD\xBB"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(PagesOf(c.bytes), c.pages) << c.bytes;
}

TEST(SpoolerPrinter, APrinterThatIsNotThereIsATimeOutAndTheJobWaitsForTheRetry) {
  SpoolerPrinter printer("Impresora que no existe");
  EXPECT_EQ(printer.BeginJob(), kOk);
  EXPECT_EQ(printer.Write("LINEA\r\n"), kOk);
  EXPECT_EQ(printer.EndJob(), kDeviceTimeout);
  // Had the first failure dropped the job, this call would return kOk without looking for the
  // printer.
  EXPECT_EQ(printer.EndJob(), kDeviceTimeout) << "the job is still held";
}

TEST(MakeWindowsPrinter, ChoosesTheSinkByTheFormOfLpt1) {
  TestFolder folder;
  std::string path = (folder / "SALIDA.PRN").string();
  SetEnvironmentVariableW(L"LPT1", std::filesystem::path(path).c_str());
  std::unique_ptr<Printer> file = MakeWindowsPrinter();
  // No BeginJob here: Write opens the file by itself.
  ASSERT_EQ(file->Write("X\r\n"), kOk);
  ASSERT_EQ(file->EndJob(), kOk);
  EXPECT_EQ(Contents(path), "X\r\n");
  // Making a SpoolerPrinter just stores the name, so this passes whether or not such a printer is
  // installed.
  EXPECT_NE(dynamic_cast<SpoolerPrinter*>(MakeWindowsPrinterFor("lp:Microsoft Print to PDF").get()), nullptr);
  EXPECT_NE(dynamic_cast<SpoolerPrinter*>(MakeWindowsPrinterFor("lp:").get()), nullptr);
  // A null value removes the variable, which leads to the default file. Nothing is written, so
  // that file is not created.
  SetEnvironmentVariableW(L"LPT1", nullptr);
  EXPECT_NE(dynamic_cast<WindowsFilePrinter*>(MakeWindowsPrinter().get()), nullptr);
}

}  // namespace
}  // namespace platform
