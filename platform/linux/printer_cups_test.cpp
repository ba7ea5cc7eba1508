#include "platform/linux/printer_cups.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/device_codes.h"
#include "platform/linux/printer.h"
#include "platform/linux/printer_pdf.h"
#include "platform/linux/printer_test_cups.h"
#include "platform/linux/test_folder.h"

namespace platform {
namespace {

// A listing's bytes: CP437 accents and frames, a line wider than the paper of
// plain-text printing, and form feeds.
const std::string kListing = "PELDRANO \xA5\x82\xA4 \xC9\xCD\xBB\xB0\r\n" + std::string(166, '9') + "\r\n\f" +
                             "TOTAL 000001\r\n\f";

int PrintJob(Printer& printer, const std::string& bytes) {
  if (int code = printer.BeginJob()) return code;
  size_t from = 0;
  while (from < bytes.size()) {
    size_t end = bytes.find_first_of("\n\f", from);
    end = end == std::string::npos ? bytes.size() : end + 1;
    if (int code = printer.Write(std::string_view(bytes).substr(from, end - from))) return code;
    from = end;
  }
  return printer.EndJob();
}

TEST(CupsPrinter, RawQueuesGetTheExactBytesAndDriverQueuesAPdf) {
  START_CUPS_OR_SKIP(cups);
  ASSERT_TRUE(cups.AddQueue("RAW", false));
  ASSERT_TRUE(cups.AddQueue("OFICINA", true));
  static const struct {
    const char* target;
    const char* queue;
    bool exact;
  } cases[] = {
      {"lp:RAW", "RAW", true},
      {"lp:OFICINA", "OFICINA", false},
      {"lp-raw:OFICINA", "OFICINA", true},  // the operator's choice over the driver
  };
  for (const auto& c : cases) {
    std::filesystem::remove(cups.Device(c.queue));
    std::unique_ptr<Printer> printer = MakePrinterFor(c.target, "PELDRANO LISTADO");
    ASSERT_EQ(PrintJob(*printer, kListing), kOk) << c.target << ": " << printer->FailureReason();
    std::string printed = cups.Printed(c.queue);
    if (c.exact) {
      EXPECT_EQ(printed, kListing) << c.target;
    } else {
      EXPECT_EQ(printed.substr(0, 5), "%PDF-") << c.target;
      EXPECT_NE(printed.find("DejaVuSansMono"), std::string::npos) << c.target;
    }
  }
  EXPECT_EQ(cups.Titles("RAW"), (std::vector<std::string>{"PELDRANO LISTADO"}));
}

TEST(CupsPrinter, TheDefaultQueueIsTheServersDefault) {
  START_CUPS_OR_SKIP(cups);
  ASSERT_TRUE(cups.AddQueue("RAW", false));
  ASSERT_TRUE(cups.Admin("lpadmin -d RAW"));
  std::unique_ptr<Printer> printer = MakePrinterFor("lp:");
  ASSERT_EQ(PrintJob(*printer, kListing), kOk) << printer->FailureReason();
  EXPECT_EQ(cups.Printed("RAW"), kListing);
}

// A queue that cannot print is a printer the operator can fix: the code says
// which failure, the reason is the server's, and once it is fixed the retried
// end of the job sends the whole listing, once.
TEST(CupsPrinter, StoppedRejectingAndMissingQueuesAreRetriedWithTheServersReason) {
  START_CUPS_OR_SKIP(cups);
  static const struct {
    const char* what;
    const char* breakIt;  // "" when the queue is not made at all
    const char* fixIt;
    int code;
    const char* reason;
  } cases[] = {
      {"stopped", "cupsdisable -r 'Atasco de papel' Q", "cupsenable Q", kDeviceTimeout, "Q: Atasco de papel"},
      {"stopped without words", "cupsdisable Q", "cupsenable Q", kDeviceTimeout, "Q: "},
      // The server's UTF-8 in the screen's CP437, cut to the screen's width.
      {"stopped with accents", "cupsdisable -r 'Bandeja vacía: añada papel' Q", "cupsenable Q", kDeviceTimeout,
       "Q: Bandeja vac\xA1" "a: a\xA4" "ada papel"},
      {"stopped with a long reason",
       "cupsdisable -r 'Revise la impresora de la oficina del segundo piso, junto a la ventana del patio' Q",
       "cupsenable Q", kDeviceTimeout,
       "Q: Revise la impresora de la oficina del segundo piso, junto a la ventana del pa"},
      {"rejecting", "cupsreject -r 'Cola cerrada' Q", "cupsaccept Q", kDeviceFault, "Q: Cola cerrada"},
      {"missing", "", "", kDeviceTimeout, "Q: "},
  };
  for (const auto& c : cases) {
    cups.Admin("lpadmin -x Q");
    std::filesystem::remove(cups.Device("Q"));
    bool made = *c.breakIt != '\0';
    if (made) {
      ASSERT_TRUE(cups.AddQueue("Q", false)) << c.what;
      ASSERT_TRUE(cups.Admin(c.breakIt)) << c.what;
    }
    CupsPrinter printer("Q", false, "LISTADO");
    // The operator hears of it before the listing, and again at its end.
    EXPECT_EQ(printer.BeginJob(), c.code) << c.what;
    EXPECT_TRUE(printer.FailureReason().starts_with(c.reason)) << c.what << ": " << printer.FailureReason();
    EXPECT_GT(printer.FailureReason().size(), 3u) << c.what;
    EXPECT_LE(printer.FailureReason().size(), 80u) << c.what;
    for (const char* unit : {"LINE 1\r\n", "LINE 2\r\n", "\f"}) ASSERT_EQ(printer.Write(unit), kOk) << c.what;
    EXPECT_EQ(printer.EndJob(), c.code) << c.what;
    EXPECT_TRUE(printer.FailureReason().starts_with(c.reason)) << c.what;
    EXPECT_EQ(printer.EndJob(), c.code) << c.what;  // and again at each retry before the fix
    EXPECT_EQ(cups.Printed("Q"), "") << c.what;

    ASSERT_TRUE(made ? cups.Admin(c.fixIt) : cups.AddQueue("Q", false)) << c.what;
    EXPECT_EQ(printer.EndJob(), kOk) << c.what << ": " << printer.FailureReason();
    EXPECT_EQ(printer.FailureReason(), "") << c.what;
    EXPECT_EQ(cups.Printed("Q"), "LINE 1\r\nLINE 2\r\n\f") << c.what;
  }
}

// The queue stops itself when its printer has no paper: the next listing is
// out of paper until the operator fixes it, and none is lost.
TEST(CupsPrinter, AQueueThePrinterStoppedForWantOfPaperIsOutOfPaper) {
  START_CUPS_OR_SKIP(cups);
  ASSERT_TRUE(cups.Admin("lpadmin -p Q -E -v nopaper:/"));
  CupsPrinter printer("Q", false, "LISTADO");
  ASSERT_EQ(PrintJob(printer, "FIRST\r\n\f"), kOk) << printer.FailureReason();
  ASSERT_TRUE(cups.StopsWithin10Seconds("Q"));

  EXPECT_EQ(printer.BeginJob(), kOutOfPaper);
  EXPECT_NE(printer.FailureReason().find("media-empty"), std::string::npos) << printer.FailureReason();
  for (const char* unit : {"SECOND\r\n", "\f"}) ASSERT_EQ(printer.Write(unit), kOk);
  EXPECT_EQ(printer.EndJob(), kOutOfPaper);

  ASSERT_TRUE(cups.Admin("lpadmin -p Q -v capture:" + cups.Device("Q")));
  ASSERT_TRUE(cups.Admin("cupsenable Q"));
  EXPECT_EQ(printer.EndJob(), kOk) << printer.FailureReason();
  EXPECT_EQ(cups.Printed("Q"), "FIRST\r\n\fSECOND\r\n\f");
}

TEST(CupsPrinter, AnEmptyJobPrintsNothingAndSucceeds) {
  START_CUPS_OR_SKIP(cups);
  ASSERT_TRUE(cups.AddQueue("RAW", false));
  CupsPrinter printer("RAW", false, "LISTADO");
  ASSERT_EQ(printer.BeginJob(), kOk);
  EXPECT_EQ(printer.EndJob(), kOk) << printer.FailureReason();
  EXPECT_EQ(cups.Titles("RAW"), std::vector<std::string>{});
}

TEST(CupsPrinter, AServerThatIsNotThereIsAPrinterThatDoesNotAnswer) {
  ScratchFolder folder;
  cupsSetServer(folder.Sub("no-scheduler.sock").c_str());
  CupsPrinter printer("OFICINA", false, "LISTADO");
  EXPECT_EQ(printer.BeginJob(), kDeviceTimeout);
  EXPECT_TRUE(printer.FailureReason().starts_with("OFICINA: ")) << printer.FailureReason();
  ASSERT_EQ(printer.Write("LINE\r\n"), kOk);
  EXPECT_EQ(printer.EndJob(), kDeviceTimeout);
  EXPECT_LE(printer.FailureReason().size(), 80u);
}

TEST(QueueCode, SaysWhichPrinterFailureAQueueIs) {
  static const struct {
    const char* what;
    QueueState queue;
    int code;
  } cases[] = {
      {"idle", {.found = true, .state = 3}, kOk},
      {"printing", {.found = true, .state = 4, .reasons = "media-low-report"}, kOk},
      {"missing", {.found = false}, kDeviceTimeout},
      {"stopped", {.found = true, .state = 5, .reasons = "paused"}, kDeviceTimeout},
      {"stopped, no paper", {.found = true, .state = 5, .reasons = "paused,media-empty-error"}, kOutOfPaper},
      {"stopped, paper asked for", {.found = true, .state = 5, .reasons = "media-needed"}, kOutOfPaper},
      {"stopped, low paper only", {.found = true, .state = 5, .reasons = "media-low-warning"}, kDeviceTimeout},
      {"rejecting jobs", {.found = true, .state = 3, .accepting = false}, kDeviceFault},
      {"stopped and rejecting", {.found = true, .state = 5, .accepting = false}, kDeviceTimeout},
  };
  for (const auto& c : cases) EXPECT_EQ(QueueCode(c.queue), c.code) << c.what;
}

TEST(MakePrinterFor, TheFormOfTheValuePicksTheSink) {
  static const struct {
    const char* value;
    const char* sink;
  } cases[] = {
      {"lp:OFICINA", "cups"}, {"lp:", "cups"}, {"lp-raw:OFICINA", "cups"}, {"/tmp/LISTADO.pdf", "pdf"},
      {"LISTADO.PDF", "pdf"}, {"LPT1.PRN", "file"}, {".pdf", "file"}, {"/dev/usb/lp0", "file"},
      {"lpraw:X", "file"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Printer> printer = MakePrinterFor(c.value);
    std::string sink = dynamic_cast<CupsPrinter*>(printer.get())    ? "cups"
                       : dynamic_cast<PdfPrinter*>(printer.get())  ? "pdf"
                       : dynamic_cast<FilePrinter*>(printer.get()) ? "file"
                                                                   : "?";
    EXPECT_EQ(sink, c.sink) << c.value;
  }
}

}  // namespace
}  // namespace platform
