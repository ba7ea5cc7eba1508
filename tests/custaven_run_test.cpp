// A day at CUSTAVEN started from VELTRAM in the terminal emulator: three
// termination notices under one common date, one of them deleted, the diskette
// file BAJAS02.DAT written to drive A (option 2), the work file compacted, and
// the listing printed from the diskette (option 3) into the printer file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/test_text.h"
#include "tests/custaven_clerk.h"
#include "tests/pty_terminal.h"

namespace harness {
namespace {

using platform::Pad;
using platform::Spaces;

const TypedEmployer kEmployer{};  // 1234567890-3, CONSTRUCTORA PE&A, S.A., 12-405
// Typed in lower case and with ñ to show the conversion on storing: "muñoz" becomes "MU&OZ" and
// "emp-001" becomes "EMP-001".
const TypedTermination kGomez{"1234567890", "3", "gomez", "muñoz", "juan", "1", "emp-001"};
// The notice that gets deleted, so no expected record or diskette line is written out for it.
const TypedTermination kLopez{"2468013579", "5", "lopez", "", "maria", "4", ""};
const TypedTermination kRuiz{"9876543210", "3", "ruiz", "", "pedro", "6", "A7"};

// The header after compaction, with the count at 2 although three notices were typed. The count is
// built from a character list because a plain literal would end at its zero byte. The lengths add
// up to one record: 11 + 30 + 5 + 2 + 36 + 73 = 157.
const std::string kHeaderWithTwo = "1234567890" "3" + Pad("CONSTRUCTORA PE&A, S.A.", 30) + "12" "405" +
                                   std::string{'\x02', '\0'} + std::string(20, '*') + Spaces(16) + Spaces(73);
// Names to 91, 15 reserved, the date, 10 reserved, the worker key, the cause, 21 reserved.
const std::string kGomezRecord = "1234567890" "3" + Pad("GOMEZ", 27) + Pad("MU&OZ", 27) + Pad("JUAN", 27) +
                                 Spaces(15) + "26011996" + Spaces(10) + "EMP-001   " "1" + Spaces(21);
// The blank maternal name still takes its 27 spaces, which keeps the date at 107 and the worker
// key at 125.
const std::string kRuizRecord = "9876543210" "3" + Pad("RUIZ", 27) + Spaces(27) + Pad("PEDRO", 27) + Spaces(15) +
                                "26011996" + Spaces(10) + "A7        " "6" + Spaces(21);

// The employer, the notice as stored, fifteen zeros, the date, five spaces,
// "02", the guide, the worker key, the cause, eighteen spaces, "9".
std::string Line(const std::string& record) {
  // Takes its pieces from the stored record by offset: 92 bytes of identification and names, the
  // date at 107, and 11 bytes from 125 that cover the worker key and the cause next to it. The
  // line comes to 168 characters before CR LF.
  return "1234567890" "3" + record.substr(0, 92) + std::string(15, '0') + record.substr(107, 8) + Spaces(5) +
         "02" "12405" + record.substr(125, 11) + Spaces(18) + "9\r\n";
}
// As wide as a notice line: 13 + 43 + 6 + 71 + 5 + 29 + 1 = 168 characters before CR LF. The count
// covers the two notices left after the deletion.
const std::string kSummary = std::string(13, '*') + Spaces(43) + "000002" + Spaces(71) + "12405" + Spaces(29) + "9\r\n";

// The sequence runs 1, 2 without a gap for the deleted notice. "RUIZ  PEDRO" has two spaces
// because the blank maternal name still leaves its separator.
const std::string kListing =
    "BAJA              COMUNICACION DE BAJAS DE ASEGURADOS EN VALDORIQUENTAMASPIROL      28-01-1996\r\n"
    "\r\n"
    "NOMBRE DE LA EMPRESA :  CONSTRUCTORA PE&A, S.A.       \r\n"
    "REGISTRO PATRONAL : 1234567890     " "           NUMERO DE GUIA : 12-405     " "         HOJA No.:  1\r\n"
    "\r\n"
    "\r\n"
    "NUM.     NUMERO DE      D     " + Spaces(56) + "CAUSA      FECHA      CLAVE DEL\r\n" +
    "SEC.     SEG.SOCIAL     V        NOMBRE DEL ASEGURADO                                DE BAJA     MOVTO.     "
    "TRABAJADOR\r\n"
    "----     ----------     -     " + std::string(50, '-') + "     ------    --------     ----------\r\n" +
    "   1     1234567890     3     " + Pad("GOMEZ MU&OZ JUAN", 50) + "        1      26011996     EMP-001   \r\n" +
    "   2     9876543210     3     " + Pad("RUIZ  PEDRO", 50) + "        6      26011996     A7        \r\n" +
    "\r\n"
    "NUMERO TOTAL DE REGISTROS ===> 000002\r\n"
    "\f";

TEST(CustavenRun, CapturesWritesTheDisketteFileAndListsItFromTheLauncher) {
  ASSERT_TRUE(std::filesystem::exists(ProgramPath("custaven"))) << "build the programs first";
  DemoFolder folder;
  PtyTerminal t(ProgramPath("veltram"), folder.path(), StandardEnvironment({{"LPT1", folder.File("listado.prn")}}));
  TerminationClerk clerk(t);
  ASSERT_TRUE(clerk.VeltramStartsCustaven());
  EXPECT_EQ(FileBytes(folder.File("BAJA.RAN")), "") << "the empty work file is the run's lock";
  ASSERT_TRUE(clerk.MainMenu("1") && clerk.CaptureMenu("11") && clerk.TypesHeaderWithCommonDate(kEmployer));
  for (const TypedTermination* n : {&kGomez, &kLopez, &kRuiz}) ASSERT_TRUE(clerk.TypesNotice(*n));
  ASSERT_TRUE(clerk.LeavesNotices());
  ASSERT_TRUE(clerk.DeletesNotice("2", "2468013579"));
  const std::string marked = FileBytes(folder.File("BAJA.RAN"));
  ASSERT_EQ(marked.size(), 4u * 157);
  EXPECT_EQ(marked.substr(2 * 157, 157), Spaces(157)) << "every field of notice 2 blanked";
  EXPECT_FALSE(std::filesystem::exists(folder.File("BAJANVO.RAN"))) << "the deletion's copy goes once it is done";
  ASSERT_TRUE(clerk.CaptureMenu("19"));

  ASSERT_TRUE(clerk.MainMenu("2"));
  ASSERT_TRUE(clerk.Sees(1, 27, "AVISOS DE BAJAS DE ASEGURADO"));
  ASSERT_TRUE(clerk.Sees(12, 14, "TRABAJADORES REGISTRADOS :     3"));
  ASSERT_TRUE(clerk.Sees(14, 11, "DESEA OBTENER ARCHIVO? (S/N): ( )") && clerk.Enter(14, 42, "S"));
  ASSERT_TRUE(clerk.Sees(16, 4, " Coloque en el Drive A el Diskette para la obtencion del archivo BAJAS02.DAT"));
  t.TypeText("S");
  ASSERT_TRUE(clerk.Sees(19, 7, " Retire del Drive A el Diskette con el archivo BAJAS02.DAT ya obtenido "));
  EXPECT_TRUE(clerk.Sees(16, 18, "GRABANDO EL REGISTRO :     2"));
  t.TypeText("S");
  ASSERT_TRUE(clerk.AtMainMenu());
  const std::string diskette = FileBytes(folder.File("A/BAJAS02.DAT"));
  EXPECT_EQ(diskette, Line(kGomezRecord) + Line(kRuizRecord) + kSummary);
  EXPECT_EQ(FileBytes(folder.File("BAJA.RAN")), kHeaderWithTwo + kGomezRecord + kRuizRecord);
  EXPECT_FALSE(std::filesystem::exists(folder.File("BAJANVO.RAN")));

  ASSERT_TRUE(clerk.MainMenu("3"));
  ASSERT_TRUE(clerk.Sees(4, 11, " Coloque en el Drive A el Diskette con el archivo BAJAS02.DAT "));
  t.TypeText("S");
  ASSERT_TRUE(clerk.Sees(12, 22, "NUMERO DE REGISTRO PATRONAL : 1234567890"));
  ASSERT_TRUE(clerk.Sees(15, 20, "DESEA IMPRIMIR ARCHIVO? (S/N) : ( )") && clerk.Enter(15, 53, "S"));
  ASSERT_TRUE(clerk.Sees(17, 32, "FINAL DE IMPRESION"));
  t.TypeText("S");
  ASSERT_TRUE(clerk.AtMainMenu());
  EXPECT_EQ(FileBytes(folder.File("listado.prn")), kListing);
  EXPECT_EQ(FileBytes(folder.File("A/BAJAS02.DAT")), diskette) << "the listing only reads";

  ASSERT_TRUE(clerk.MainMenu("9"));
  EXPECT_TRUE(clerk.Sees(20, 22, "5) SALIDA DEL SISTEMA"));
}

// A CUSTAVEN with nothing captured holds its empty work file: a second one in
// the folder is told at its start-up, and the first leaves no empty file behind.
TEST(CustavenRun, ASecondCustavenIsToldAtStartUpWhileTheFirstHasNothingCaptured) {
  DemoFolder folder;
  PtyTerminal t(ProgramPath("veltram"), folder.path(), StandardEnvironment());
  TerminationClerk first(t);
  ASSERT_TRUE(first.VeltramStartsCustaven());

  PtyTerminal second(ProgramPath("custaven"), folder.path(), StandardEnvironment());
  ASSERT_TRUE(second.WaitFor([&] { return second.Text(11, 1).find("EN USO") != std::string::npos; }))
      << second.Dump();
  second.Type(kEnter);
  ASSERT_TRUE(second.WaitForText(20, 22, "5) SALIDA DEL SISTEMA")) << "back at VELTRAM" << second.Dump();
  second.TypeText("5");
  second.Type(kEnter);
  EXPECT_TRUE(second.WaitForExit());

  ASSERT_TRUE(first.MainMenu("9"));
  ASSERT_TRUE(first.Sees(20, 22, "5) SALIDA DEL SISTEMA"));
  EXPECT_FALSE(std::filesystem::exists(folder.File("BAJA.RAN"))) << "no empty work file is left behind";
}

// The work file in the middle of a capture is held as firmly: a second
// CUSTAVEN in the folder goes back to the launcher without touching it, and
// the first goes on.
TEST(CustavenRun, ASecondCustavenIsSentBackFromTheWorkFileOfACapture) {
  DemoFolder folder;
  PtyTerminal t(ProgramPath("veltram"), folder.path(), StandardEnvironment());
  TerminationClerk first(t);
  ASSERT_TRUE(first.VeltramStartsCustaven());
  ASSERT_TRUE(first.MainMenu("1") && first.CaptureMenu("11") && first.TypesHeaderWithCommonDate(kEmployer));
  ASSERT_TRUE(first.TypesNotice(kGomez));
  ASSERT_TRUE(first.Sees(4, 43, ":[ ░░░░░░░░░░ ]")) << "the first one is in the middle of a capture";
  const std::string before = FileBytes(folder.File("BAJA.RAN"));
  ASSERT_EQ(before.size(), 2u * 157);

  PtyTerminal second(ProgramPath("custaven"), folder.path(), StandardEnvironment());
  ASSERT_TRUE(second.WaitFor([&] { return second.Text(11, 1).find("EN USO") != std::string::npos; }))
      << second.Dump();
  EXPECT_NE(second.Text(11, 1).find("BAJA.RAN"), std::string::npos) << second.Dump();
  second.Type(kEnter);
  ASSERT_TRUE(second.WaitForText(20, 22, "5) SALIDA DEL SISTEMA")) << "back at VELTRAM" << second.Dump();
  EXPECT_EQ(FileBytes(folder.File("BAJA.RAN")), before);
  second.TypeText("5");
  second.Type(kEnter);
  EXPECT_TRUE(second.WaitForExit());

  ASSERT_TRUE(first.TypesNotice(kRuiz));
  ASSERT_TRUE(first.Sees(23, 74, "    3"));
  EXPECT_EQ(FileBytes(folder.File("BAJA.RAN")).size(), 3u * 157);
}

}  // namespace
}  // namespace harness
