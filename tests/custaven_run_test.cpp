// A day at CUSTAVEN started from VELTRAM in the terminal emulator: three
// termination notices under one common date, one of them deleted, the diskette
// file BAJAS02.DAT written to drive A (option 2), the work file compacted, and
// the listing printed from the diskette (option 3) into the printer file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/test_text.h"
#include "tests/peldrano_clerk.h"
#include "tests/pty_terminal.h"

namespace harness {
namespace {

using platform::Pad;
using platform::Spaces;

// One termination notice as typed; the date comes from the common date.
struct TypedTermination {
  std::string socialSecurity, checkDigit, paternal, maternal, given, cause, workerKey;
};

// CUSTAVEN's own steps on top of the clerk's menus.
class TerminationClerk : public Clerk {
 public:
  using Clerk::Clerk;

  bool VeltramStartsCustaven() {
    return Sees(20, 22, "5) SALIDA DEL SISTEMA") && Enter(14, 50, "4") &&
           Sees(1, 6, "BAJA") && Sees(1, 27, "AVISOS DE BAJA DEL ASEGURADO") && AtMainMenu();
  }
  // A new capture's header, confirmed, with 26011996 as every notice's date.
  bool TypesHeaderWithCommonDate(const TypedEmployer& e) {
    return Sees(4, 25, " DATOS GENERALES DE LA EMPRESA: ") && Enter(7, 41, e.registration) &&
           Enter(8, 41, e.checkDigit) && Enter(9, 41, e.name) &&
           Sees(17, 17, " Anote el numero de guia proporcionado por el ZEVO, <ENTER> ") &&
           Enter(10, 41, e.guideKeys) && Sees(11, 14, "DATOS CORRECTOS ? [S/N] :[ ]") && Answer(11, 40, "S") &&
           Sees(14, 15, "LA MISMA FECHA ? [S/N] :[ ]") && Answer(14, 40, "S") &&
           Sees(17, 10, " Fecha de Baja del Asegurado en la forma (DDMMAAAA) Dia Mes Año ") &&
           Enter(15, 41, "26011996") && Sees(16, 15, "FECHA CORRECTA ? (S/N) :[ ]") && Enter(16, 40, "S");
  }
  bool TypesNotice(const TypedTermination& n) {
    return Sees(10, 43, ":[ 26011996 ]") && Sees(4, 43, ":[ ░░░░░░░░░░ ]") && Enter(4, 46, n.socialSecurity) &&
           Sees(5, 43, ":[ ░ ]") && Enter(5, 46, n.checkDigit) && Enter(6, 46, n.paternal) &&
           Enter(7, 46, n.maternal) && Enter(8, 46, n.given) &&
           Sees(18, 3, "CAUSAS:  (1) Termino de Contrato") && Enter(9, 46, n.cause) &&
           Sees(18, 17, "Anotar la clave correspondiente al trabajador") && Enter(11, 46, n.workerKey) &&
           Sees(16, 19, "DATOS CORRECTOS ? [S/N] :[ ]") && Answer(16, 45, "S");
  }
  bool LeavesNotices() { return Sees(4, 43, ":[ ░░░░░░░░░░ ]") && Enter(4, 46, "0") && AtCaptureMenu(); }
  bool DeletesNotice(std::string_view number, std::string_view socialSecurity) {
    return CaptureMenu("14") && Sees(3, 25, "( 14 ).-   ELIMINACION DE REGISTROS") && Enter(4, 67, number) &&
           Sees(6, 43, ": (" + std::string(socialSecurity) + ")") &&
           Sees(16, 19, "ELIMINAS ESTE REGISTRO ? (S/N) : ( )") && Enter(16, 53, "S") &&
           Sees(4, 10, "ANOTAR EL NUMERO DE REGISTRO A ELIMINAR (de 1 a") && Enter(4, 67, "9999") &&
           AtCaptureMenu();
  }
};

const TypedEmployer kEmployer{};  // 1234567890-3, CONSTRUCTORA PE&A, S.A., 12-405
const TypedTermination kGomez{"1234567890", "3", "gomez", "muñoz", "juan", "1", "emp-001"};
const TypedTermination kLopez{"2468013579", "5", "lopez", "", "maria", "4", ""};
const TypedTermination kRuiz{"9876543210", "3", "ruiz", "", "pedro", "6", "A7"};

const std::string kHeaderWithTwo = "1234567890" "3" + Pad("CONSTRUCTORA PE&A, S.A.", 30) + "12" "405" +
                                   std::string{'\x02', '\0'} + std::string(20, '*') + Spaces(16) + Spaces(73);
// Names to 91, 15 reserved, the date, 10 reserved, the worker key, the cause, 21 reserved.
const std::string kGomezRecord = "1234567890" "3" + Pad("GOMEZ", 27) + Pad("MU&OZ", 27) + Pad("JUAN", 27) +
                                 Spaces(15) + "26011996" + Spaces(10) + "EMP-001   " "1" + Spaces(21);
const std::string kRuizRecord = "9876543210" "3" + Pad("RUIZ", 27) + Spaces(27) + Pad("PEDRO", 27) + Spaces(15) +
                                "26011996" + Spaces(10) + "A7        " "6" + Spaces(21);

// The employer, the notice as stored, fifteen zeros, the date, five spaces,
// "02", the guide, the worker key, the cause, eighteen spaces, "9".
std::string Line(const std::string& record) {
  return "1234567890" "3" + record.substr(0, 92) + std::string(15, '0') + record.substr(107, 8) + Spaces(5) +
         "02" "12405" + record.substr(125, 11) + Spaces(18) + "9\r\n";
}
const std::string kSummary = std::string(13, '*') + Spaces(43) + "000002" + Spaces(71) + "12405" + Spaces(29) + "9\r\n";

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
  EXPECT_FALSE(std::filesystem::exists(folder.File("BAJA.RAN"))) << "no empty work file is left at start-up";
  ASSERT_TRUE(clerk.MainMenu("1") && clerk.CaptureMenu("11") && clerk.TypesHeaderWithCommonDate(kEmployer));
  for (const TypedTermination* n : {&kGomez, &kLopez, &kRuiz}) ASSERT_TRUE(clerk.TypesNotice(*n));
  ASSERT_TRUE(clerk.LeavesNotices());
  ASSERT_TRUE(clerk.DeletesNotice("2", "2468013579"));
  const std::string marked = FileBytes(folder.File("BAJA.RAN"));
  ASSERT_EQ(marked.size(), 4u * 157);
  EXPECT_EQ(marked.substr(2 * 157, 157), Spaces(157)) << "every field of notice 2 blanked";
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

// The work file that start-up removed and the capture made again is held as
// firmly as one that was there: a second CUSTAVEN in the folder goes back to
// the launcher without touching it, and the first goes on.
TEST(CustavenRun, ASecondCustavenIsSentBackFromTheWorkFileTheCaptureMadeAgain) {
  DemoFolder folder;
  PtyTerminal t(ProgramPath("veltram"), folder.path(), StandardEnvironment());
  TerminationClerk first(t);
  ASSERT_TRUE(first.VeltramStartsCustaven());
  ASSERT_FALSE(std::filesystem::exists(folder.File("BAJA.RAN")));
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
