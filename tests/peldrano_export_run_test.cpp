// The end of a working day at PELDRANO: notices captured, one deleted, the
// diskette file REINGRES written to drive A (option 2), the work file
// compacted, and the listing printed from the diskette (option 3) into the
// printer file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/peldrano_clerk.h"
#include "tests/pty_terminal.h"

namespace harness {
namespace {

const TypedNotice kGomez = {"1234567890", "3", "GOPJ800101HDFRRN09", "GOMEZ", "MUÑOZ", "JUAN", "EMP-001",
                            "12345",      "1", "0",                  "0",     "7",     "15011996"};
// The notice that is deleted later. It stands between the other two, so its removal has to move
// kMartinez from third place to second.
const TypedNotice kLopez = {"2468013579", "5", "", "LOPEZ", "", "MARIA", "", "250", "2", "1", "6", "123", "28011996"};
// 9876543210 has check digit 3 (9+7+5+3+1 = 25 at weight 1; 8, 6, 4, 2, 0 at
// weight 2 give 7+3+8+4+0 = 22; 47 in all). A point after 350 makes 0350.00;
// 31 January is the last day within five of the pinned 28 January.
const TypedNotice kMartinez = {"9876543210", "3", "masl920229mdfrnr05", "MARTINEZ", "SANCHEZ", "LUISA", "A7",
                               "350.",       "3", "2",                  "5",        "45",      "31011996"};

// The fields take 10 + 1 + 30 + 2 + 3 = 46 bytes, which puts the count at offset 46, low byte
// first; with 2 + 36 + 73 more the record is 157 bytes. The zero byte is added as a character
// because a string built from a literal would end at it.
const std::string kHeaderWithTwo = std::string("1234567890" "3" "CONSTRUCTORA PE&A, S.A.       " "12" "405") +
                                   '\x02' + '\0' + std::string(36, '*') + std::string(73, ' ');
// 157 bytes, as long as the header, so notice n starts at n * 157. The salary is kept without its
// point (1234.50 as 123450) and the UMF filled with zeros to three digits (7 as 007).
const std::string kGomezRecord =
    "1234567890" "3" "GOMEZ                      " "MU&OZ                      " "JUAN                       "
    "123450" "000000" "1" "0" "0" "15011996" "007" "         " "EMP-001   " " " "GOPJ800101HDFRRN09" " ";
// The typed 350. becomes 0350.00 and is kept as 035000; the registry key typed in small letters is
// kept in capitals.
const std::string kMartinezRecord =
    "9876543210" "3" "MARTINEZ                   " "SANCHEZ                    " "LUISA                      "
    "035000" "000000" "3" "2" "5" "31011996" "045" "         " "A7        " " " "MASL920229MDFRNR05" " ";

// REINGRES: one 168-character line per live notice and the summary, each
// ended by CR LF.
const std::string kGomezLine =
    "1234567890" "3" "1234567890" "3" "GOMEZ                      " "MU&OZ                      "
    "JUAN                       " "123450" "000000" "1" "0" "0" "15011996" "007" "  " "08" "12" "405"
    "EMP-001   " " " "GOPJ800101HDFRRN09" "9";
// The employer's registration and digit open each notice line, and the guide, 12 and 405, comes
// after the UMF. The line carries no sequence number, so nothing in it shows that this notice was
// typed third.
const std::string kMartinezLine =
    "1234567890" "3" "9876543210" "3" "MARTINEZ                   " "SANCHEZ                    "
    "LUISA                      " "035000" "000000" "3" "2" "5" "31011996" "045" "  " "08" "12" "405"
    "A7        " " " "MASL920229MDFRNR05" "9";
// 13 + 43 + 6 + 71 + 5 + 29 + 1 = 168 characters, the length of a notice line. 000002 counts the
// live notices, not the three typed.
const std::string kSummaryLine = "*************" + std::string(43, ' ') + "000002" + std::string(71, ' ') + "12405" +
                                 std::string(29, ' ') + "9";

// The listing: one page of nine header lines, two detail lines, the total.
const std::string kListing =
    "PELDRANO                          COMUNICACION DE MOVIMIENTOS DE REINGRESO  EN  VALDORIQUENTAMASPIROL"
    "                  28-01-1996\r\n"
    "\r\n"
    "NOMBRE DE LA EMPRESA : CONSTRUCTORA PE&A, S.A.       \r\n"
    "REGISTRO PATRONAL : 1234567890-3       "
    "                      NUMERO DE GUIA : 12-405 "
    "                             HOJA No:   1\r\n"
    "\r\n"
    "\r\n"
    "NUM.  NUMERO DE   D    CLAVE UNICA DE                                                          SALARIO"
    "      TIPO  TIPO  JORNADA   FECHA        CLAVE  DEL\r\n"
    "SEC.  SEG.SOCIAL  V   REG. POBLACIONAL   NOMBRE DEL ASEGURADO                                    BASE"
    "       TRA.  SAL.  REDUCIDA  MOVTO.  UMF  TRABAJADOR\r\n"
    "----  ----------  -  ------------------  --------------------------------------------------   ----------"
    "    ----  ----  -------- -------- ---  ----------\r\n"
    // Sequence, number, digit, registry key, the 50-column name, salary, the
    // types, the date, UMF and the worker key, in the columns under the dashes.
    "   1" "  " "1234567890" "  " "3" "  " "GOPJ800101HDFRRN09" "  "
    "GOMEZ MU&OZ JUAN                                  " "  " " $ 1234.50   "
    "    " "1" "     " "0" "       " "0" "    " "15011996" " " "007" "  " "EMP-001   " "\r\n"
    "   2" "  " "9876543210" "  " "3" "  " "MASL920229MDFRNR05" "  "
    "MARTINEZ SANCHEZ LUISA                            " "  " " $ 0350.00   "
    "    " "3" "     " "2" "       " "5" "    " "31011996" " " "045" "  " "A7        " "\r\n"
    "\r\n"
    "   NUMERO TOTAL DE REGISTROS ===> 000002\r\n"
    "\f";

// A set, because a directory is listed in no fixed order. Subdirectories are named but not
// entered.
std::set<std::string> Names(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename());
  return names;
}

TEST(PeldranoExport, DeletedNoticeStaysOffTheDisketteTheListingAndTheCompactedWorkFile) {
  ASSERT_TRUE(std::filesystem::exists(ProgramPath("peldrano"))) << "build the programs first";
  DemoFolder folder;
  // LPT1 is a path here, so the listing lands in a file of the demo folder that can be compared
  // byte for byte.
  PtyTerminal t(ProgramPath("veltram"), folder.path(), StandardEnvironment({{"LPT1", folder.File("listado.prn")}}));
  Clerk clerk(t);
  ASSERT_TRUE(clerk.VeltramStartsPeldrano() && clerk.MainMenu("1") && clerk.CaptureMenu("11") &&
              clerk.TypesHeader());
  // TypesNotice first waits for the frame of the social security field, so the notices can follow
  // one another without a wait between them.
  for (const TypedNotice* n : {&kGomez, &kLopez, &kMartinez}) ASSERT_TRUE(clerk.TypesNotice(*n));
  ASSERT_TRUE(clerk.LeavesNotices());
  // The count is looked for with its padding, four cells wide. The number in brackets proves that
  // the screen shows kLopez before S is answered.
  ASSERT_TRUE(clerk.DeletesNotice("2", "   3", "2468013579"));
  std::string marked = FileBytes(folder.File("MOV.REI"));
  // The header and three notices, 628 bytes. A shorter file has to stop the test here, since the
  // offsets below reach into the second notice.
  ASSERT_EQ(marked.size(), 4u * 157);
  // Notice 2 starts at 2 * 157 = 314. Its first 11 bytes are the social security number and the
  // check digit, and blanks there are the mark of a deleted notice.
  EXPECT_EQ(marked.substr(2 * 157, 11), std::string(11, ' ')) << "notice 2 marked, not removed";
  EXPECT_EQ(marked[46], '\x03') << "the count still names all three";
  ASSERT_TRUE(clerk.CaptureMenu("19"));

  // Option 2: the diskette file, then the work file without the deleted notice.
  ASSERT_TRUE(clerk.MainMenu("2"));
  ASSERT_TRUE(clerk.Sees(8, 11, "NUMERO DE REGISTRO PATRONAL : 1234567890"));
  ASSERT_TRUE(clerk.Sees(11, 24, "NUMERO DE GUIA : 12-405"));
  ASSERT_TRUE(clerk.Sees(14, 11, "DESEA OBTENER ARCHIVO? (S/N): ( )") && clerk.Enter(14, 42, "S"));
  ASSERT_TRUE(clerk.Sees(16, 5, "Coloque en el Drive A el Diskette para la obtencion del archivo REINGRES"));
  ASSERT_TRUE(clerk.Sees(18, 28, "OPRIMA (S) PARA CONTINUAR."));
  t.TypeText("S");
  ASSERT_TRUE(clerk.Sees(17, 17, "FINAL DE LA GRABACION"));
  // Read after FINAL DE LA GRABACION is up, so the number no longer changes. It stays at 2
  // although the file has three lines: the summary is not counted.
  EXPECT_TRUE(clerk.Sees(16, 18, "GRABANDO EL REGISTRO :     2")) << "counts the lines written";
  ASSERT_TRUE(clerk.Sees(21, 28, "OPRIMA (S) PARA CONTINUAR."));
  t.TypeText("S");
  ASSERT_TRUE(clerk.AtMainMenu());

  // The folder's subdirectory A stands for drive A.
  std::string diskette = FileBytes(folder.File("A/REINGRES"));
  EXPECT_EQ(diskette.size(), 3u * 170) << "two notices and the summary, 170 bytes each";
  // The bound keeps substr inside the file when it is shorter than expected; at names the line
  // that lacks its ending.
  for (size_t at = 0; at + 170 <= diskette.size(); at += 170) EXPECT_EQ(diskette.substr(at + 168, 2), "\r\n") << at;
  EXPECT_EQ(diskette.substr(0, 170), kGomezLine + "\r\n");
  EXPECT_EQ(diskette.substr(170, 170), kMartinezLine + "\r\n");
  // Taken from 2 * 170 = 340 to the end of the file, so a single byte after the summary fails too.
  EXPECT_EQ(diskette.substr(340), kSummaryLine + "\r\n");
  EXPECT_EQ(diskette.find("2468013579"), std::string::npos) << "the deleted notice is not filed";
  // The whole set is compared, so a work file left beside REINGRES would show.
  EXPECT_EQ(Names(folder.File("A")), std::set<std::string>{"REINGRES"}) << "nothing else left on the diskette";
  // The count in the header drops from 3 to 2 and kMartinez moves from offset 471 to 314, over the
  // place of the deleted notice.
  EXPECT_EQ(FileBytes(folder.File("MOV.REI")), kHeaderWithTwo + kGomezRecord + kMartinezRecord)
      << "the live notices renumbered 1 and 2";
  EXPECT_FALSE(std::filesystem::exists(folder.File("REINVO.RAN")));

  // Option 3: the listing, read back from the diskette.
  ASSERT_TRUE(clerk.MainMenu("3"));
  ASSERT_TRUE(clerk.Sees(4, 12, "Coloque en el Drive A el Diskette con el  archivo REINGRES"));
  ASSERT_TRUE(clerk.Sees(6, 28, "OPRIMA (S) PARA CONTINUAR."));
  t.TypeText("S");
  ASSERT_TRUE(clerk.Sees(12, 22, "NUMERO DE REGISTRO PATRONAL : 1234567890"));
  ASSERT_TRUE(clerk.Sees(13, 35, "NUMERO DE GUIA : 12-405"));
  ASSERT_TRUE(clerk.Sees(15, 20, "DESEA IMPRIMIR ARCHIVO? (S/N) : ( )") && clerk.Enter(15, 53, "S"));
  ASSERT_TRUE(clerk.Sees(17, 32, "FINAL DE IMPRESION"));
  ASSERT_TRUE(clerk.Sees(21, 28, "OPRIMA (S) PARA CONTINUAR."));
  t.TypeText("S");
  ASSERT_TRUE(clerk.AtMainMenu());
  std::string printed = FileBytes(folder.File("listado.prn"));
  EXPECT_TRUE(printed.starts_with("PELDRANO")) << printed;
  // The date in the first line, 28-01-1996, is the TODAY of StandardEnvironment, so the comparison
  // holds on whatever day the test runs.
  EXPECT_EQ(printed, kListing);
  EXPECT_EQ(FileBytes(folder.File("A/REINGRES")), diskette) << "listing reads, never writes";

  // Option 9 ends PELDRANO and VELTRAM's menu returns on the same terminal.
  ASSERT_TRUE(clerk.MainMenu("9"));
  EXPECT_TRUE(clerk.Sees(20, 22, "5) SALIDA DEL SISTEMA"));
}

}  // namespace
}  // namespace harness
