// The listing sent to a CUPS queue that cannot print it: stopped by the
// office, or with a printer that does not answer. PELDRANO asks for the
// printer with the server's reason under the request, and once the printer
// is fixed the whole listing prints, once; "FINAL DE IMPRESION" comes only
// once the printer has it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "platform/linux/printer_test_cups.h"
#include "tests/peldrano_clerk.h"
#include "tests/pty_terminal.h"

namespace harness {
namespace {

using platform::ClosedPort;
using platform::NetworkPrinter;
using platform::PrivateCups;
using platform::SilentServer;

// Ñ is kept as & in the work file, and the salary keys 12345 read 1234.50: the field sets the
// point after four digits.
const TypedNotice kGomez = {"1234567890", "3", "GOPJ800101HDFRRN09", "GOMEZ", "MUÑOZ", "JUAN", "EMP-001",
                            "12345",      "1", "0",                  "0",     "7",     "15011996"};

const std::string kPrinterRequest = "VERIFIQUE LA IMPRESORA. Oprima cualquier tecla para continuar";

const std::string kListingEnd = "   NUMERO TOTAL DE REGISTROS ===> 000001\r\n\f";

// One notice captured and written to drive A, at PELDRANO's main menu.
bool CapturesAndExports(PtyTerminal& t, Clerk& clerk) {
  if (!(clerk.VeltramStartsPeldrano() && clerk.MainMenu("1") && clerk.CaptureMenu("11") && clerk.TypesHeader() &&
        clerk.TypesNotice(kGomez) && clerk.LeavesNotices() && clerk.CaptureMenu("19")))
    return false;
  if (!(clerk.MainMenu("2") && clerk.Sees(14, 11, "DESEA OBTENER ARCHIVO? (S/N): ( )") && clerk.Enter(14, 42, "S") &&
        clerk.Sees(18, 28, "OPRIMA (S) PARA CONTINUAR.")))
    return false;
  t.TypeText("S");
  if (!clerk.Sees(21, 28, "OPRIMA (S) PARA CONTINUAR.")) return false;
  t.TypeText("S");
  return true;
}

// Option 3 up to the answer S to "DESEA IMPRIMIR ARCHIVO?".
bool StartsListing(PtyTerminal& t, Clerk& clerk) {
  if (!(clerk.MainMenu("3") && clerk.Sees(6, 28, "OPRIMA (S) PARA CONTINUAR."))) return false;
  t.TypeText("S");
  return clerk.Sees(15, 20, "DESEA IMPRIMIR ARCHIVO? (S/N) : ( )") && clerk.Enter(15, 53, "S");
}

size_t Pages(const std::string& printed) {
  size_t pages = 0;
  for (size_t at = 0; (at = printed.find("COMUNICACION DE MOVIMIENTOS DE REINGRESO", at)) != std::string::npos; ++at)
    ++pages;
  return pages;
}

TEST(PeldranoCups, AStoppedQueueIsAPrinterToFixWithTheServersReasonAndThenPrintsTheListingOnce) {
  ASSERT_TRUE(std::filesystem::exists(ProgramPath("peldrano"))) << "build the programs first";
  START_CUPS_OR_SKIP(cups);
  // The device takes a second over each job, as a printer does.
  ASSERT_TRUE(cups.AddSlowQueue("OFICINA"));
  DemoFolder folder;
  PtyTerminal t(ProgramPath("veltram"), folder.path(),
                StandardEnvironment({{"LPT1", "lp:OFICINA"}, {"CUPS_SERVER", cups.Socket()}, {"HOME", cups.Home()}}));
  Clerk clerk(t);
  ASSERT_TRUE(CapturesAndExports(t, clerk));

  ASSERT_TRUE(cups.Admin("cupsdisable -r 'Atasco de papel' OFICINA"));
  ASSERT_TRUE(clerk.MainMenu("3") && clerk.Sees(6, 28, "OPRIMA (S) PARA CONTINUAR."));
  t.TypeText("S");
  ASSERT_TRUE(clerk.Sees(15, 20, "DESEA IMPRIMIR ARCHIVO? (S/N) : ( )") && clerk.Enter(15, 53, "S"));
  ASSERT_TRUE(clerk.Sees(23, 1, kPrinterRequest)) << t.Dump();
  EXPECT_TRUE(clerk.Sees(24, 1, "OFICINA: Atasco de papel")) << t.Dump();
  EXPECT_EQ(cups.Printed("OFICINA"), "") << "nothing is reported printed to a stopped queue";

  ASSERT_TRUE(cups.Admin("cupsenable OFICINA"));
  t.TypeText("x");
  // While the printer takes the job, the screen says it is being waited for.
  ASSERT_TRUE(clerk.Sees(23, 1, "ESPERANDO A LA IMPRESORA ...")) << t.Dump();
  ASSERT_TRUE(clerk.Sees(17, 32, "FINAL DE IMPRESION")) << t.Dump();
  // Reported printed once it is on the device, not once it is queued.
  std::string printed = PrivateCups::Read(cups.Device("OFICINA"));
  EXPECT_TRUE(printed.ends_with(kListingEnd)) << printed;
  EXPECT_EQ(t.Text(23, 1), std::string(80, ' '));
  EXPECT_EQ(t.Text(24, 1), std::string(80, ' '));
  t.TypeText("S");
  ASSERT_TRUE(clerk.AtMainMenu());
  printed = cups.Printed("OFICINA");
  EXPECT_TRUE(printed.starts_with("PELDRANO")) << printed;
  EXPECT_EQ(Pages(printed), 1u) << printed;
  EXPECT_TRUE(printed.ends_with(kListingEnd)) << printed;
  EXPECT_EQ(cups.Titles("OFICINA"), std::vector<std::string>{"PELDRANO LISTADO"});
}

// A network printer switched off: the queue takes the job and its device does
// not answer. Within the wait PELDRANO asks for the printer with the queue's
// words, the job cancelled; once the printer answers, a key prints the
// listing, once.
TEST(PeldranoCups, APrinterThatDoesNotAnswerIsAskedForWithinTheWaitAndThenPrintsTheListingOnce) {
  ASSERT_TRUE(std::filesystem::exists(ProgramPath("peldrano"))) << "build the programs first";
  START_CUPS_OR_SKIP(cups);
  int port = ClosedPort();
  ASSERT_TRUE(cups.AddSocketQueue("OFICINA", port));
  DemoFolder folder;
  PtyTerminal t(ProgramPath("veltram"), folder.path(),
                StandardEnvironment({{"LPT1", "lp:OFICINA"}, {"LPT1_WAIT", "3"}, {"CUPS_SERVER", cups.Socket()},
                                     {"HOME", cups.Home()}}));
  Clerk clerk(t);
  ASSERT_TRUE(CapturesAndExports(t, clerk));
  ASSERT_TRUE(StartsListing(t, clerk));
  ASSERT_TRUE(clerk.Sees(23, 1, "ESPERANDO A LA IMPRESORA ...")) << t.Dump();
  // The wait, and a second or two for the server.
  ASSERT_TRUE(t.WaitForText(23, 1, kPrinterRequest, 10s)) << t.Dump();
  EXPECT_TRUE(clerk.Sees(24, 1, "OFICINA: sin imprimir tras 3 s: The printer is unreachable")) << t.Dump();
  EXPECT_EQ(cups.ActiveJobs(), 0) << "the job that did not print is cancelled";

  NetworkPrinter printer(port);
  ASSERT_TRUE(printer.Listening());
  t.TypeText("x");
  ASSERT_TRUE(t.WaitForText(17, 32, "FINAL DE IMPRESION", 10s)) << t.Dump();
  std::vector<std::string> jobs = printer.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].starts_with("PELDRANO")) << jobs[0];
  EXPECT_EQ(Pages(jobs[0]), 1u) << jobs[0];
  EXPECT_TRUE(jobs[0].ends_with(kListingEnd)) << jobs[0];
  EXPECT_EQ(t.Text(23, 1), std::string(80, ' '));
  EXPECT_EQ(t.Text(24, 1), std::string(80, ' '));
  t.TypeText("S");
  ASSERT_TRUE(clerk.AtMainMenu());
  EXPECT_EQ(cups.CompletedJobs("OFICINA"), 1);
  EXPECT_EQ(printer.Jobs().size(), 1u) << "printed once";
}

// Ended while it waits for a printer that does not answer: the program ends
// as the signal asks, at once, the terminal given back, and the job that was
// never printed does not come out later.
TEST(PeldranoCups, EndedWhileWaitingForThePrinterItGivesTheTerminalBackAndLeavesNoJob) {
  ASSERT_TRUE(std::filesystem::exists(ProgramPath("peldrano"))) << "build the programs first";
  START_CUPS_OR_SKIP(cups);
  ASSERT_TRUE(cups.AddSocketQueue("OFICINA", ClosedPort()));
  DemoFolder folder;
  PtyTerminal t(ProgramPath("veltram"), folder.path(),
                StandardEnvironment({{"LPT1", "lp:OFICINA"}, {"LPT1_WAIT", "60"}, {"CUPS_SERVER", cups.Socket()},
                                     {"HOME", cups.Home()}}));
  Clerk clerk(t);
  ASSERT_TRUE(CapturesAndExports(t, clerk));
  ASSERT_TRUE(StartsListing(t, clerk));
  ASSERT_TRUE(clerk.Sees(23, 1, "ESPERANDO A LA IMPRESORA ...")) << t.Dump();
  ASSERT_TRUE(t.WaitFor([&] { return cups.ActiveJobs() == 1; }));
  ::kill(t.pid(), SIGTERM);
  std::optional<int> status = t.WaitForExit(5s);
  ASSERT_TRUE(status.has_value()) << "still waiting for the printer" << t.Dump();
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
  EXPECT_TRUE(t.CookedMode());
  EXPECT_TRUE(t.Received().ends_with(kGivenBack));
  EXPECT_EQ(cups.ActiveJobs(), 0);
}

// A print server that takes the connection and never answers: the printer is
// asked for within the wait, and the screen and the terminal stay whole.
TEST(PeldranoCups, AServerThatNeverAnswersIsAPrinterToFixNotAHang) {
  ASSERT_TRUE(std::filesystem::exists(ProgramPath("peldrano"))) << "build the programs first";
  DemoFolder folder;
  SilentServer server(folder.File("silent.sock"));
  PtyTerminal t(ProgramPath("veltram"), folder.path(),
                StandardEnvironment({{"LPT1", "lp:OFICINA"}, {"LPT1_WAIT", "2"}, {"CUPS_SERVER", server.Path()}}));
  Clerk clerk(t);
  ASSERT_TRUE(CapturesAndExports(t, clerk));
  ASSERT_TRUE(StartsListing(t, clerk));
  ASSERT_TRUE(t.WaitForText(23, 1, kPrinterRequest, 15s)) << t.Dump();
  EXPECT_TRUE(t.Text(24, 1).starts_with("OFICINA: ")) << t.Dump();
  // The screen above the request is the listing's, untouched.
  EXPECT_EQ(t.Text(15, 20, 35), "DESEA IMPRIMIR ARCHIVO? (S/N) : (S)");
  EXPECT_EQ(t.Text(2, 25, 32), "OPCION 3 : IMPRESION HACIA PAPEL");
}

}  // namespace
}  // namespace harness
