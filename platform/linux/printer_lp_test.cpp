/*
 * Runs LpPrinter against a small shell script and reads back the arguments and bytes the script
 * received. BeginJob, Write and EndJob follow in that order, and the script runs inside EndJob.
 * Its scratch folder also holds the recorded files and the exit status, so the FakeLp has to live
 * until the results are read. The last test sends no job and checks which class MakePrinterFor
 * builds.
 */
#include "platform/linux/printer_lp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/device_codes.h"
#include "platform/linux/printer.h"
#include "platform/linux/printer_pdf.h"
#include "platform/linux/test_folders.h"

namespace platform {
namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A stand-in for lp that keeps its arguments and the job, and answers with the
// status written in its folder.
struct FakeLp {
  FakeLp() {
    std::ofstream script(Path());
    // The status file is read when the script runs, so Answer can change the outcome between two
    // EndJob calls. The job is drained before the exit, so even a refused one is recorded.
    script << "#!/bin/sh\n"
              "echo \"$@\" > " << folder.Sub("args") << "\n"
              "cat > " << folder.Sub("job") << "\n"
              "echo request id is QUEUE-1\n"
              "exit $(cat " << folder.Sub("status") << ")\n";
    script.close();
    std::filesystem::permissions(Path(), std::filesystem::perms::owner_all);
    Answer(0);
  }
  void Answer(int status) { std::ofstream(folder.Sub("status")) << status; }
  std::string Path() const { return folder.Sub("lp"); }
  ScratchFolder folder;
};

TEST(LpPrinter, HandsTheWholeJobToTheQueue) {
  FakeLp lp;
  LpPrinter printer("OFICINA", lp.Path());
  ASSERT_EQ(printer.BeginJob(), kOk);
  for (const char* unit : {"LINE 1\r\n", "LINE 2 \xA4\r\n", "\f"}) ASSERT_EQ(printer.Write(unit), kOk);
  ASSERT_EQ(printer.EndJob(), kOk);
  EXPECT_EQ(Read(lp.folder.Sub("job")), "LINE 1\r\nLINE 2 \xA4\r\n\f");
  EXPECT_EQ(Read(lp.folder.Sub("args")), "-s -d OFICINA\n");
}

TEST(LpPrinter, TheDefaultQueueIsNotNamed) {
  FakeLp lp;
  LpPrinter printer("", lp.Path());
  ASSERT_EQ(printer.BeginJob(), kOk);
  ASSERT_EQ(printer.Write("X\r\n"), kOk);
  ASSERT_EQ(printer.EndJob(), kOk);
  EXPECT_EQ(Read(lp.folder.Sub("args")), "-s\n");
}

TEST(LpPrinter, ARefusedJobIsSentAgainWholeOnRetry) {
  FakeLp lp;
  lp.Answer(1);
  LpPrinter printer("OFICINA", lp.Path());
  ASSERT_EQ(printer.BeginJob(), kOk);
  ASSERT_EQ(printer.Write("LINE 1\r\n"), kOk);
  ASSERT_EQ(printer.Write("\f"), kOk);
  EXPECT_EQ(printer.EndJob(), kDeviceFault);
  // No Write follows the refusal, and the script truncates its job file on each run, so the text
  // checked below comes from the spool kept by the printer.
  lp.Answer(0);
  EXPECT_EQ(printer.EndJob(), kOk);
  EXPECT_EQ(Read(lp.folder.Sub("job")), "LINE 1\r\n\f");
}

TEST(LpPrinter, AnAbsentLpIsAPrinterThatDoesNotAnswer) {
  ScratchFolder folder;
  // The first name holds a slash and is run as a path; the second goes through the PATH search.
  // Both must give the same code.
  for (std::string command : {folder.Sub("no-such-lp"), std::string("no-such-lp-anywhere")}) {
    LpPrinter printer("OFICINA", command);
    ASSERT_EQ(printer.BeginJob(), kOk);
    ASSERT_EQ(printer.Write("LINE\r\n"), kOk);
    EXPECT_EQ(printer.EndJob(), kDeviceTimeout) << command;
  }
}

TEST(MakePrinterFor, TheFormOfTheValuePicksTheSink) {
  static const struct {
    const char* value;
    const char* sink;
  } cases[] = {
      {"lp:OFICINA", "lp"}, {"lp:", "lp"}, {"/tmp/LISTADO.pdf", "pdf"}, {"LISTADO.PDF", "pdf"},
      {"LPT1.PRN", "file"}, {".pdf", "file"}, {"/dev/usb/lp0", "file"},
  };
  // The ending is matched in either case, but ".pdf" with no name before it is an ordinary file.
  for (const auto& c : cases) {
    std::unique_ptr<Printer> printer = MakePrinterFor(c.value);
    std::string sink = dynamic_cast<LpPrinter*>(printer.get())    ? "lp"
                       : dynamic_cast<PdfPrinter*>(printer.get()) ? "pdf"
                       : dynamic_cast<FilePrinter*>(printer.get()) ? "file"
                                                                   : "?";
    EXPECT_EQ(sink, c.sink) << c.value;
  }
}

}  // namespace
}  // namespace platform
