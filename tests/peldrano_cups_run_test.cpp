// The listing sent to a CUPS queue that the office's printer has stopped:
// PELDRANO asks for the printer with the server's reason under the request,
// and once the queue is started again the whole listing prints, once.
#include <gtest/gtest.h>

#include "platform/linux/printer_test_cups.h"
#include "tests/peldrano_clerk.h"
#include "tests/pty_terminal.h"

namespace harness {
namespace {

// Ñ is kept as & in the work file, and the salary keys 12345 read 1234.50: the field sets the
// point after four digits.
const TypedNotice kGomez = {"1234567890", "3", "GOPJ800101HDFRRN09", "GOMEZ", "MUÑOZ", "JUAN", "EMP-001",
                            "12345",      "1", "0",                  "0",     "7",     "15011996"};

const std::string kPrinterRequest = "VERIFIQUE LA IMPRESORA. Oprima cualquier tecla para continuar";

TEST(PeldranoCups, AStoppedQueueIsAPrinterToFixWithTheServersReasonAndThenPrintsTheListingOnce) {
  ASSERT_TRUE(std::filesystem::exists(ProgramPath("peldrano"))) << "build the programs first";
  START_CUPS_OR_SKIP(cups);
  ASSERT_TRUE(cups.AddQueue("OFICINA", false));
  DemoFolder folder;
  // LPT1 names the queue instead of a file here. CUPS_SERVER points the client library at the
  // test's own server, so no queue of the machine is used.
  PtyTerminal t(ProgramPath("veltram"), folder.path(),
                StandardEnvironment({{"LPT1", "lp:OFICINA"}, {"CUPS_SERVER", cups.Socket()}, {"HOME", cups.Home()}}));
  Clerk clerk(t);
  ASSERT_TRUE(clerk.VeltramStartsPeldrano() && clerk.MainMenu("1") && clerk.CaptureMenu("11") &&
              clerk.TypesHeader() && clerk.TypesNotice(kGomez) && clerk.LeavesNotices() && clerk.CaptureMenu("19"));
  // Option 2 has to come first: it writes the diskette file that option 3 reads back and prints.
  ASSERT_TRUE(clerk.MainMenu("2") && clerk.Sees(14, 11, "DESEA OBTENER ARCHIVO? (S/N): ( )") &&
              clerk.Enter(14, 42, "S") && clerk.Sees(18, 28, "OPRIMA (S) PARA CONTINUAR."));
  t.TypeText("S");
  ASSERT_TRUE(clerk.Sees(21, 28, "OPRIMA (S) PARA CONTINUAR."));
  t.TypeText("S");

  // The reason given with -r is the text expected on row 24 below, after the queue's name.
  ASSERT_TRUE(cups.Admin("cupsdisable -r 'Atasco de papel' OFICINA"));
  ASSERT_TRUE(clerk.MainMenu("3") && clerk.Sees(6, 28, "OPRIMA (S) PARA CONTINUAR."));
  t.TypeText("S");
  ASSERT_TRUE(clerk.Sees(15, 20, "DESEA IMPRIMIR ARCHIVO? (S/N) : ( )") && clerk.Enter(15, 53, "S"));
  ASSERT_TRUE(clerk.Sees(23, 1, kPrinterRequest)) << t.Dump();
  EXPECT_TRUE(clerk.Sees(24, 1, "OFICINA: Atasco de papel")) << t.Dump();
  EXPECT_EQ(cups.Printed("OFICINA"), "") << "nothing is reported printed to a stopped queue";

  ASSERT_TRUE(cups.Admin("cupsenable OFICINA"));
  // The request takes any key; x shows that it need not be S or Enter.
  t.TypeText("x");
  ASSERT_TRUE(clerk.Sees(17, 32, "FINAL DE IMPRESION")) << t.Dump();
  // Text without a width reads to the end of the row, so 80 spaces mean the request has gone
  // entirely.
  EXPECT_EQ(t.Text(23, 1), std::string(80, ' '));
  EXPECT_EQ(t.Text(24, 1), std::string(80, ' '));
  t.TypeText("S");
  ASSERT_TRUE(clerk.AtMainMenu());
  std::string printed = cups.Printed("OFICINA");
  EXPECT_TRUE(printed.starts_with("PELDRANO")) << printed;
  size_t pages = 0;
  // The title is searched again from one character after each find. One notice fills one page, so
  // a listing sent twice would count 2.
  for (size_t at = 0; (at = printed.find("COMUNICACION DE MOVIMIENTOS DE REINGRESO", at)) != std::string::npos; ++at)
    ++pages;
  EXPECT_EQ(pages, 1u) << printed;
  EXPECT_TRUE(printed.ends_with("   NUMERO TOTAL DE REGISTROS ===> 000001\r\n\f")) << printed;
  // One title means one job: the try against the stopped queue left none behind.
  EXPECT_EQ(cups.Titles("OFICINA"), std::vector<std::string>{"PELDRANO LISTADO"});
}

}  // namespace
}  // namespace harness
