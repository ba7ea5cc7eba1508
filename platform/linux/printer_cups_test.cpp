#include "platform/linux/printer_cups.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/device_codes.h"
#include "platform/linux/printer.h"
#include "platform/linux/printer_pdf.h"
#include "platform/linux/printer_sinks.h"
#include "platform/linux/printer_test_cups.h"
#include "platform/linux/test_folder.h"

namespace platform {
namespace {

// A listing's bytes: CP437 accents and frames, a line wider than the paper of
// plain-text printing, and form feeds.
const std::string kListing = "PELDRANO \xA5\x82\xA4 \xC9\xCD\xBB\xB0\r\n" + std::string(166, '9') + "\r\n\f" +
                             "TOTAL 000001\r\n\f";

// Cuts the listing after each "\n" or "\f" and sends each piece as one unit, so "FIRST\r\n\f" goes
// as "FIRST\r\n" and "\f"; a tail without either goes as a last unit. The first code other than
// kOk is returned at once, which leaves the job unended.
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
    // The device file gathers job after job, and OFICINA is used by two cases: without this the
    // PDF of the second would stand before the exact bytes of the third.
    std::filesystem::remove(cups.Device(c.queue));
    std::unique_ptr<Printer> printer = MakePrinterFor(c.target, "PELDRANO LISTADO");
    ASSERT_EQ(PrintJob(*printer, kListing), kOk) << c.target << ": " << printer->FailureReason();
    std::string printed = cups.Printed(c.queue);
    if (c.exact) {
      EXPECT_EQ(printed, kListing) << c.target;
    } else {
      // The PDF is recognised by its header and a font name inside it, not compared byte for byte.
      EXPECT_EQ(printed.substr(0, 5), "%PDF-") << c.target;
      EXPECT_NE(printed.find("DejaVuSansMono"), std::string::npos) << c.target;
    }
  }
  // Only the first case prints to RAW, so one title is expected, and it must be the one given to
  // MakePrinterFor rather than its default.
  EXPECT_EQ(cups.Titles("RAW"), (std::vector<std::string>{"PELDRANO LISTADO"}));
}

TEST(CupsPrinter, TheDefaultQueueIsTheServersDefault) {
  START_CUPS_OR_SKIP(cups);
  ASSERT_TRUE(cups.AddQueue("RAW", false));
  // "lp:" leaves the queue name empty, which CupsPrinter passes to libcups as null, so the server
  // needs a default before the job begins.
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
    // Each case starts without Q, so that no state or reason passes from the one before. The
    // result is ignored because the first case has no queue to delete.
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
    // Only the start is compared, as two cases expect no more than "Q: " and leave the wording to
    // the server.
    EXPECT_TRUE(printer.FailureReason().starts_with(c.reason)) << c.what << ": " << printer.FailureReason();
    // "Q: " is three characters, so a longer reason proves that some words follow it.
    EXPECT_GT(printer.FailureReason().size(), 3u) << c.what;
    // The long reason is cut to exactly 80: "Q: " and 77 characters of the message, which ends at
    // "pa" of "patio".
    EXPECT_LE(printer.FailureReason().size(), 80u) << c.what;
    // Units are accepted although BeginJob failed: it opens the spool before it asks for the
    // queue's state, and Write touches only the spool.
    for (const char* unit : {"LINE 1\r\n", "LINE 2\r\n", "\f"}) ASSERT_EQ(printer.Write(unit), kOk) << c.what;
    EXPECT_EQ(printer.EndJob(), c.code) << c.what;
    EXPECT_TRUE(printer.FailureReason().starts_with(c.reason)) << c.what;
    EXPECT_EQ(printer.EndJob(), c.code) << c.what;  // and again at each retry before the fix
    EXPECT_EQ(cups.Printed("Q"), "") << c.what;

    // For the missing queue the fix is to create it; the others undo their own command.
    ASSERT_TRUE(made ? cups.Admin(c.fixIt) : cups.AddQueue("Q", false)) << c.what;
    EXPECT_EQ(printer.EndJob(), kOk) << c.what << ": " << printer.FailureReason();
    EXPECT_EQ(printer.FailureReason(), "") << c.what;
    // Equality also catches a listing sent twice, which a search for its lines would miss.
    EXPECT_EQ(cups.Printed("Q"), "LINE 1\r\nLINE 2\r\n\f") << c.what;
  }
}

// The queue stops itself when its printer has no paper: the listing is out
// of paper, not printed, until the operator fixes it, and then prints once.
TEST(CupsPrinter, AQueueThePrinterStoppedForWantOfPaperIsOutOfPaper) {
  START_CUPS_OR_SKIP(cups);
  ASSERT_TRUE(cups.Admin("lpadmin -p Q -E -v nopaper:/"));
  CupsPrinter printer("Q", false, "LISTADO");
  EXPECT_EQ(PrintJob(printer, "FIRST\r\n\f"), kOutOfPaper);
  EXPECT_NE(printer.FailureReason().find("media-empty"), std::string::npos) << printer.FailureReason();
  EXPECT_EQ(cups.ActiveJobs("Q"), 0) << "the job that did not print is cancelled";
  EXPECT_EQ(printer.BeginJob(), kOutOfPaper);
  for (const char* unit : {"SECOND\r\n", "\f"}) ASSERT_EQ(printer.Write(unit), kOk);
  EXPECT_EQ(printer.EndJob(), kOutOfPaper);

  ASSERT_TRUE(cups.Admin("lpadmin -p Q -v capture:" + cups.Device("Q")));
  ASSERT_TRUE(cups.Admin("cupsenable Q"));
  EXPECT_EQ(printer.EndJob(), kOk) << printer.FailureReason();
  EXPECT_EQ(cups.Printed("Q"), "SECOND\r\n\f");
}

// Reported printed means on the device: the end of the job waits for it.
TEST(CupsPrinter, AJobIsReportedPrintedOnlyOnceItsDeviceHasIt) {
  START_CUPS_OR_SKIP(cups);
  ASSERT_TRUE(cups.AddSlowQueue("Q"));
  CupsPrinter printer("Q", false, "LISTADO");
  ASSERT_EQ(PrintJob(printer, kListing), kOk) << printer.FailureReason();
  EXPECT_EQ(PrivateCups::Read(cups.Device("Q")), kListing);
  EXPECT_EQ(cups.CompletedJobs("Q"), 1);
}

// Seconds since `start`.
double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A printer switched off or unplugged: the queue looks fine, its device never
// answers. Within the wait it is a printer that does not answer, with the
// queue's words; the job is cancelled, and once the printer answers the
// retry prints the listing once.
TEST(CupsPrinter, APrinterThatDoesNotAnswerTimesOutWithinTheWaitAndTheRetryPrintsOnce) {
  START_CUPS_OR_SKIP(cups);
  ::setenv("LPT1_WAIT", "2", 1);
  int port = ClosedPort();
  ASSERT_TRUE(cups.AddSocketQueue("Q", port));
  CupsPrinter printer("Q", false, "LISTADO");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(PrintJob(printer, kListing), kDeviceTimeout);
  EXPECT_LT(Since(start), 8.0);
  EXPECT_TRUE(printer.FailureReason().starts_with("Q: sin imprimir tras 2 s: The printer is unreachable"))
      << printer.FailureReason();
  EXPECT_EQ(cups.ActiveJobs("Q"), 0) << "the job that did not print is cancelled";

  NetworkPrinter device(port);
  ASSERT_TRUE(device.Listening());
  EXPECT_EQ(printer.EndJob(), kOk) << printer.FailureReason();
  EXPECT_EQ(device.JobsWithin10Seconds(1), std::vector<std::string>{kListing});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(device.Jobs().size(), 1u) << "printed once";
  ::unsetenv("LPT1_WAIT");
}

// A printer whose reasons say it cannot be reached is not waited for.
TEST(CupsPrinter, APrinterReportedOfflineIsATimeOutWithoutTheWholeWait) {
  START_CUPS_OR_SKIP(cups);
  ::setenv("LPT1_WAIT", "60", 1);
  ASSERT_TRUE(cups.Admin("lpadmin -p Q -E -v offline:/"));
  CupsPrinter printer("Q", false, "LISTADO");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(PrintJob(printer, kListing), kDeviceTimeout);
  EXPECT_LT(Since(start), 20.0);
  EXPECT_EQ(printer.FailureReason(), "Q: La impresora esta apagada.");
  EXPECT_EQ(cups.ActiveJobs("Q"), 0) << "the job that did not print is cancelled";

  // Switched on: what the queue said of the printer before does not end the
  // retry's wait.
  ASSERT_TRUE(cups.Admin("lpadmin -p Q -v slowcapture:" + cups.Device("Q")));
  EXPECT_EQ(printer.EndJob(), kOk) << printer.FailureReason();
  EXPECT_EQ(PrivateCups::Read(cups.Device("Q")), kListing);
  ::unsetenv("LPT1_WAIT");
}

// Things done to the job or its queue from outside while it waits for the
// printer: each is a printer failure with the server's words, never a listing
// reported printed, and the retry prints it once.
TEST(CupsPrinter, AJobEndedFromOutsideIsAPrinterFailureAndTheRetryPrintsOnce) {
  START_CUPS_OR_SKIP(cups);
  // Long enough that only the deed ends the wait.
  ::setenv("LPT1_WAIT", "60", 1);
  static const struct {
    const char* what;
    const char* deed;
    const char* fix;  // "" when the queue is to be made again
    const char* reason;
  } cases[] = {
      {"cancelled", "cancel -a Q", "true", "Q: trabajo cancelado"},
      {"queue removed", "lpadmin -x Q", "", "Q: "},
      // The scheduler keeps the words for a queue stopped before a job, not for
      // one stopped under it: "paused".
      {"queue stopped", "cupsdisable -r Apagada Q", "cupsenable Q", "Q: "},
  };
  for (const auto& c : cases) {
    cups.Admin("lpadmin -x Q");
    int port = ClosedPort();
    ASSERT_TRUE(cups.AddSocketQueue("Q", port)) << c.what;
    CupsPrinter printer("Q", false, "LISTADO");
    // Once the job is on the server and its printer is being tried.
    std::thread outside([&] {
      for (int tries = 0; tries < 200 && cups.ActiveJobs("Q") == 0; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
      cups.Admin(c.deed);
    });
    auto start = std::chrono::steady_clock::now();
    int code = PrintJob(printer, kListing);
    outside.join();
    EXPECT_TRUE(code == kDeviceTimeout || code == kDeviceFault) << c.what << ": " << code;
    EXPECT_LT(Since(start), 20.0) << c.what;
    EXPECT_TRUE(printer.FailureReason().starts_with(c.reason)) << c.what << ": " << printer.FailureReason();
    EXPECT_GT(printer.FailureReason().size(), 3u) << c.what;
    EXPECT_EQ(cups.ActiveJobs(), 0) << c.what;

    ASSERT_TRUE(*c.fix != '\0' ? cups.Admin(c.fix) : cups.AddSocketQueue("Q", port)) << c.what;
    NetworkPrinter device(port);
    ASSERT_TRUE(device.Listening()) << c.what;
    EXPECT_EQ(printer.EndJob(), kOk) << c.what << ": " << printer.FailureReason();
    EXPECT_EQ(device.JobsWithin10Seconds(1), std::vector<std::string>{kListing}) << c.what;
  }
  ::unsetenv("LPT1_WAIT");
}

// A server that takes the connection and then says nothing: a printer that
// does not answer, within the wait, never a program that hangs.
TEST(CupsPrinter, AServerThatNeverAnswersTimesOutWithinTheWait) {
  ScratchFolder folder;
  SilentServer server(folder.Sub("silent.sock"));
  ::setenv("LPT1_WAIT", "2", 1);
  cupsSetServer(server.Path().c_str());
  CupsPrinter printer("OFICINA", false, "LISTADO");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(printer.BeginJob(), kDeviceTimeout);
  ASSERT_EQ(printer.Write("LINE\r\n"), kOk);
  EXPECT_EQ(printer.EndJob(), kDeviceTimeout);
  EXPECT_LT(Since(start), 20.0);
  EXPECT_TRUE(printer.FailureReason().starts_with("OFICINA: ")) << printer.FailureReason();
  ::unsetenv("LPT1_WAIT");
}

TEST(JobWaitSeconds, IsLpt1WaitWhenItIsASaneNumberOfSeconds) {
  static const struct {
    const char* value;  // nullptr: not set
    int seconds;
  } cases[] = {
      {nullptr, kJobWaitSeconds}, {"", kJobWaitSeconds},   {"5", 5},
      {"3600", 3600},             {"3601", kJobWaitSeconds}, {"0", kJobWaitSeconds},
      {"-5", kJobWaitSeconds},    {"5s", kJobWaitSeconds}, {"99999999999999", kJobWaitSeconds},
  };
  for (const auto& c : cases) {
    if (c.value != nullptr) {
      ::setenv("LPT1_WAIT", c.value, 1);
    } else {
      ::unsetenv("LPT1_WAIT");
    }
    EXPECT_EQ(JobWaitSeconds(), c.seconds) << (c.value != nullptr ? c.value : "unset");
  }
  ::unsetenv("LPT1_WAIT");
}

TEST(CupsPrinter, AnEmptyJobPrintsNothingAndSucceeds) {
  START_CUPS_OR_SKIP(cups);
  ASSERT_TRUE(cups.AddQueue("RAW", false));
  CupsPrinter printer("RAW", false, "LISTADO");
  ASSERT_EQ(printer.BeginJob(), kOk);
  EXPECT_EQ(printer.EndJob(), kOk) << printer.FailureReason();
  // No title means no job was created: with a spool length of 0, EndJob skips both the state check
  // and the sending.
  EXPECT_EQ(cups.Titles("RAW"), std::vector<std::string>{});
}

TEST(CupsPrinter, AServerThatIsNotThereIsAPrinterThatDoesNotAnswer) {
  ScratchFolder folder;
  // libcups keeps this server setting after the test ends, so a later test in the same thread that
  // needs a server must set its own.
  cupsSetServer(folder.Sub("no-scheduler.sock").c_str());
  CupsPrinter printer("OFICINA", false, "LISTADO");
  EXPECT_EQ(printer.BeginJob(), kDeviceTimeout);
  EXPECT_TRUE(printer.FailureReason().starts_with("OFICINA: ")) << printer.FailureReason();
  // Without a byte in the spool EndJob would return kOk and never try the server.
  ASSERT_EQ(printer.Write("LINE\r\n"), kOk);
  EXPECT_EQ(printer.EndJob(), kDeviceTimeout);
  EXPECT_LE(printer.FailureReason().size(), 80u);
}

// The order of the checks decides mixed states: missing, then stopped, then rejecting, so a queue
// both stopped and rejecting is a time-out. Reasons match by the start of a keyword:
// "media-empty-error" counts as no paper, "media-low-warning" does not.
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
      {"lp:OFICINA", "queue"}, {"lp:", "queue"}, {"lp-raw:OFICINA", "raw queue"}, {"/tmp/LISTADO.pdf", "pdf"},
      {"LISTADO.PDF", "pdf"}, {"LPT1.PRN", "file"}, {".pdf", "file"}, {"/dev/usb/lp0", "file"},
      {"lpraw:X", "file"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Printer> printer = MakePrinterFor(c.value);
    auto* loaded = dynamic_cast<ModulePrinter*>(printer.get());
    std::string sink = loaded == nullptr                          ? (dynamic_cast<FilePrinter*>(printer.get()) ? "file" : "?")
                       : loaded->kind() == SinkKind::kQueue    ? "queue"
                       : loaded->kind() == SinkKind::kRawQueue ? "raw queue"
                                                               : "pdf";
    EXPECT_EQ(sink, c.sink) << c.value;
    // Nothing of the printing libraries is loaded before a job needs them.
    if (loaded != nullptr) {
      EXPECT_FALSE(loaded->loaded()) << c.value;
    }
  }
}

TEST(ModulePrinter, LoadsTheSinkAtTheFirstJobAndPrintsThroughIt) {
  ScratchFolder folder;
  std::string pdf = folder.Sub("LISTADO.pdf");
  std::unique_ptr<Printer> printer = MakePrinterFor(pdf);
  auto& loaded = dynamic_cast<ModulePrinter&>(*printer);
  ASSERT_EQ(PrintJob(*printer, kListing), kOk) << printer->FailureReason();
  EXPECT_TRUE(loaded.loaded());
  std::ifstream in(pdf, std::ios::binary);
  std::string start(5, '\0');
  in.read(start.data(), 5);
  EXPECT_EQ(start, "%PDF-");
}

// A module that is missing or broken leaves the listing to be retried, with
// the loader's words for the operator.
TEST(ModulePrinter, AModuleThatCannotBeLoadedIsAPrinterAtFaultWithTheLoadersWords) {
  ScratchFolder folder;
  std::string broken = folder.Sub("impresion.so");
  std::ofstream(broken) << "not a module";
  for (const std::string& path : {folder.Sub("missing.so"), broken}) {
    ModulePrinter printer(SinkKind::kPdf, folder.Sub("LISTADO.pdf"), "LISTADO", path);
    EXPECT_EQ(printer.BeginJob(), kDeviceFault) << path;
    std::string name = path.substr(path.rfind('/') + 1);
    EXPECT_TRUE(printer.FailureReason().starts_with("modulo de impresion " + name + ": ")) << printer.FailureReason();
    EXPECT_LE(printer.FailureReason().size(), 80u) << path;
    EXPECT_EQ(printer.Write("LINE\r\n"), kDeviceFault) << path;
    EXPECT_EQ(printer.EndJob(), kDeviceFault) << path;
    EXPECT_FALSE(printer.loaded()) << path;
  }
}

}  // namespace
}  // namespace platform
