// A day at the real TORVELIS, started from VELTRAM behind a terminal emulator:
// three salary changes captured, the second deleted, A:SALARIOS written to
// drive A (option 2), MOV.RAN compacted, and the listing printed from the
// diskette (option 3) into the printer file; every file byte for byte.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "salary/test_expected_listing.h"
#include "tests/pty_terminal.h"
#include "tests/torvelis_clerk.h"

namespace harness {
namespace {

// Number, check digit, population key, the three names, worker key, salary
// keys, worker type, salary type, reduced week, movement date.
const std::vector<std::string> kGomez = {"1234567890", "3",     "gopj800101hdfrrn09", "Gomez", "Muñoz", "Juan",
                                         "emp-001",    "12345", "1",                  "0",     "3",     "15011996"};
// Deleted before the diskette is written.
const std::vector<std::string> kMartinez = {"9876543210", "3",    "masl920229mdfrnr05", "MARTINEZ", "SANCHEZ", "LUISA",
                                            "A7",         "350.", "3",                  "2",        "5",       "31011996"};
// No registry key, no maternal surname, no worker key; 85.00.
const std::vector<std::string> kLopez = {"2468013579", "5", "", "LOPEZ", "", "MARIA", "", "85.", "2", "1", "0",
                                         "28011996"};

// The header fills one record of 157 bytes, as long as a notice. The count is a byte value, not a
// digit: Header(3) puts 03 00 after the first 46 bytes, low byte first. The zero is appended as a
// single char because a string literal would end at it.
std::string Header(char count) {
  return std::string("1234567890" "3" "CONSTRUCTORA PE&A, S.A.       " "12" "405") + count + '\0' +
         std::string(33, '*') + std::string(3, ' ') + std::string(73, ' ');
}
// What the keys of kGomez become on disk: letters in capitals, ñ as &, and each name padded to 27
// bytes. The salary keys 12345 fill 1234.5 in the field and are kept as 123450, without the point.
const std::string kGomezRecord =
    "1234567890" "3" "GOMEZ                      " "MU&OZ                      " "JUAN                       "
    "123450" "000000" "1" "0" "3" "15011996" "            " "EMP-001   " " " "GOPJ800101HDFRRN09" " ";
// A typed point ends the whole part of the salary, so 350. becomes 0350.00 and is stored as
// 035000.
const std::string kMartinezRecord =
    "9876543210" "3" "MARTINEZ                   " "SANCHEZ                    " "LUISA                      "
    "035000" "000000" "3" "2" "5" "31011996" "            " "A7        " " " "MASL920229MDFRNR05" " ";
// Fields left empty are stored as blanks of full width, so every later field keeps its offset. The
// keys 85. become 008500.
const std::string kLopezRecord =
    "2468013579" "5" "LOPEZ                      " "                           " "MARIA                      "
    "008500" "000000" "2" "1" "0" "28011996" "            " "          " " " "                  " " ";

// A line of the diskette file has 168 bytes before its CR LF. It opens with the number and check
// digit from the MOV.RAN header, then gives the worker's own, and takes 12 and 405 from the header
// too.
const std::string kGomezLine =
    "1234567890" "3" "1234567890" "3" "GOMEZ                      " "MU&OZ                      "
    "JUAN                       " "123450" "000000" "1" "0" "3" "15011996" "     " "07" "12" "405" "EMP-001   " " "
    "GOPJ800101HDFRRN09" "9";
// For Gomez the header's number and the worker's are the same; here they differ, so this line is
// the one that shows a swap of the two.
const std::string kLopezLine =
    "1234567890" "3" "2468013579" "5" "LOPEZ                      " "                           "
    "MARIA                      " "008500" "000000" "2" "1" "0" "28011996" "     " "07" "12" "405" "          " " "
    "                  " "9";
// The closing line is padded to the same 168 bytes and counts the notices written, 2, not the 3
// captured.
const std::string kSummaryLine = "*************" + std::string(43, ' ') + "000002" + std::string(71, ' ') + "12405" +
                                 std::string(29, ' ') + "9";

// Lines are numbered as printed, so Lopez, third to be captured, is number 2. An empty maternal
// surname still leaves its separator, hence the two spaces in "LOPEZ  MARIA". The form feed after
// the total closes the page and is part of the comparison.
const std::string kListing =
    salary::test::PageHeader("CONSTRUCTORA PE&A, S.A.       ", "1234567890", "3", "12", "405", 1) +
    "   1" "  " "1234567890" "  " "3" "  " "GOPJ800101HDFRRN09" "  "
    "GOMEZ MU&OZ JUAN                                  " "  " " $ 1234.50   "
    "    " "1" "     " "0" "       " "3" "    " "15011996" " " "EMP-001   " "\r\n"
    "   2" "  " "2468013579" "  " "5" "  " "                  " "  "
    "LOPEZ  MARIA                                      " "  " " $ 0085.00   "
    "    " "2" "     " "1" "       " "0" "    " "28011996" " " "          " "\r\n"
    "\r\n"
    "NUMERO TOTAL DE REGISTROS ===> 000002\r\n"
    "\f";

// The directory is listed in no fixed order; a set makes the result comparable, and comparing it
// whole also catches a file left over under an unexpected name.
std::set<std::string> Names(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename());
  return names;
}

// One run carries the same three notices through capture, deletion, diskette and paper, so each
// stage depends on the files left by the one before. The folder is declared before the terminal
// and therefore destroyed after it: the program is ended before its directory is removed.
TEST(TorvelisFromVeltram, CapturedNoticesReachTheDisketteAndThePaperWithoutTheDeletedOne) {
  ASSERT_TRUE(std::filesystem::exists(ProgramPath("torvelis"))) << "build the programs first";
  DemoFolder folder;
  PtyTerminal t(ProgramPath("veltram"), folder.path(), StandardEnvironment({{"LPT1", folder.File("listado.prn")}}));
  NoticeClerk clerk(t, TorvelisDesk());
  ASSERT_TRUE(clerk.VeltramStartsTheProgram() && clerk.Sees(1, 6, "TORVELIS") && clerk.MainMenu("1") &&
              clerk.CaptureMenu("11") && clerk.TypesHeader());
  ASSERT_TRUE(clerk.TypesNotice(kGomez));
  // This notice is typed and confirmed in two separate steps so that the salary can be read from
  // the screen in between.
  ASSERT_TRUE(clerk.TypesFields(kMartinez));
  EXPECT_TRUE(clerk.Sees(11, 46, "0350.00")) << "the salary as it will be kept";
  ASSERT_TRUE(clerk.ConfirmsNotice());
  ASSERT_TRUE(clerk.TypesNotice(kLopez));
  ASSERT_TRUE(clerk.LeavesNotices());
  // The file is read while the program still runs, so the records must have reached it by the time
  // the notices are left, not just at exit.
  EXPECT_EQ(FileBytes(folder.File("MOV.RAN")), Header(3) + kGomezRecord + kMartinezRecord + kLopezRecord);
  ASSERT_TRUE(clerk.DeletesNotice("2", "   3", "9876543210"));
  std::string deleted = kMartinezRecord;
  // Deletion blanks only two parts of the record: number with check digit (bytes 0 to 10) and
  // population key (18 bytes from offset 138). The rest stays in place, and the header still
  // counts 3 until option 2 compacts the file.
  deleted.replace(0, 11, std::string(11, ' '));
  deleted.replace(138, 18, std::string(18, ' '));
  EXPECT_EQ(FileBytes(folder.File("MOV.RAN")), Header(3) + kGomezRecord + deleted + kLopezRecord);
  ASSERT_TRUE(clerk.CaptureMenu("19"));

  ASSERT_TRUE(clerk.MainMenu("2"));
  ASSERT_TRUE(clerk.Sees(2, 19, "OPCION 2: OBTENCION DEL ARCHIVO PARA PROCESO"));
  ASSERT_TRUE(clerk.Sees(14, 11, "DESEA OBTENER ARCHIVO? (S/N): ( )") && clerk.Enter(14, 42, "S"));
  ASSERT_TRUE(clerk.Sees(16, 5, "Coloque en el Drive A el Diskette para la obtencion del archivo SALARIOS"));
  ASSERT_TRUE(clerk.Sees(18, 28, "OPRIMA (S) PARA CONTINUAR."));
  t.TypeText("S");
  ASSERT_TRUE(clerk.Sees(17, 17, "FINAL DE LA GRABACION"));
  ASSERT_TRUE(clerk.Sees(19, 8, "Retire del Drive A el Diskette con el archivo SALARIOS ya obtenido"));
  // This comparison must come before the next S: the screen already tells the user to take the
  // diskette out, so waiting until after the key would let a late write pass.
  EXPECT_EQ(FileBytes(folder.File("A/SALARIOS")), kGomezLine + "\r\n" + kLopezLine + "\r\n" + kSummaryLine + "\r\n")
      << "whole on the diskette before it may be taken out";
  ASSERT_TRUE(clerk.Sees(21, 28, "OPRIMA (S) PARA CONTINUAR."));
  t.TypeText("S");
  ASSERT_TRUE(clerk.AtMainMenu());
  EXPECT_EQ(Names(folder.File("A")), std::set<std::string>{"SALARIOS"}) << "nothing else left on the diskette";
  // The main menu has been waited for, so option 2 is over: the blanked record is gone, Lopez has
  // moved up into its place and the count has dropped from 3 to 2.
  EXPECT_EQ(FileBytes(folder.File("MOV.RAN")), Header(2) + kGomezRecord + kLopezRecord);
  EXPECT_FALSE(std::filesystem::exists(folder.File("SALNVO.RAN")));

  ASSERT_TRUE(clerk.MainMenu("3"));
  ASSERT_TRUE(clerk.Sees(4, 12, "Coloque en el Drive A el Diskette con el  archivo SALARIOS"));
  ASSERT_TRUE(clerk.Sees(6, 28, "OPRIMA (S) PARA CONTINUAR."));
  t.TypeText("S");
  ASSERT_TRUE(clerk.Sees(15, 20, "DESEA IMPRIMIR ARCHIVO? (S/N) : ( )") && clerk.Enter(15, 53, "S"));
  ASSERT_TRUE(clerk.Sees(17, 32, "FINAL DE IMPRESION"));
  ASSERT_TRUE(clerk.Sees(21, 28, "OPRIMA (S) PARA CONTINUAR."));
  t.TypeText("S");
  ASSERT_TRUE(clerk.AtMainMenu());
  EXPECT_EQ(FileBytes(folder.File("listado.prn")), kListing);

  ASSERT_TRUE(clerk.MainMenu("9"));
  EXPECT_TRUE(clerk.Sees(20, 22, "5) SALIDA DEL SISTEMA"));
}

// SIGTERM while a second notice is half typed: the first stays, whole and
// counted, the half-typed one is dropped, and the terminal is given back.
TEST(TorvelisFromVeltram, SigtermMidNoticeKeepsTheStoredNoticeOnly) {
  DemoFolder folder;
  PtyTerminal t(ProgramPath("veltram"), folder.path(), StandardEnvironment());
  NoticeClerk clerk(t, TorvelisDesk());
  ASSERT_TRUE(clerk.VeltramStartsTheProgram() && clerk.MainMenu("1") && clerk.CaptureMenu("11") &&
              clerk.TypesHeader() && clerk.TypesNotice(kGomez));
  // The loop below uses indices 0 to 6, rows 4 to 10. The salary is then typed by hand as 12, two
  // of its four whole digits, so the signal arrives inside an unfinished field.
  std::vector<std::string> half(kLopez.begin(), kLopez.begin() + 8);  // up to the salary
  ASSERT_TRUE(clerk.Sees(4, 43, ":[ ░░░░░░░░░░ ]"));
  for (int row = 4; row <= 10; ++row) ASSERT_TRUE(clerk.Enter(row, 46, half[static_cast<size_t>(row - 4)]));
  ASSERT_TRUE(clerk.Awaits(11, 46)) << "typing the salary";
  t.TypeText("12");

  kill(t.pid(), SIGTERM);
  std::optional<int> status = t.WaitForExit();
  ASSERT_TRUE(status) << t.Dump();
  // The program must really die of the signal; an ordinary exit with a failure code would not
  // satisfy WIFSIGNALED.
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
  EXPECT_FALSE(t.AlternateScreen());
  EXPECT_TRUE(t.CookedMode());
  // The header must count 1 and the file must end right after Gomez, with no partial record behind
  // it: 314 bytes, two of 157.
  EXPECT_EQ(FileBytes(folder.File("MOV.RAN")), Header(1) + kGomezRecord);
  EXPECT_FALSE(std::filesystem::exists(folder.File("SALNVO.RAN")));
}

// A second TORVELIS in the folder finds MOV.RAN in use and goes back to the
// launcher without touching it; the first one goes on.
TEST(TorvelisFromVeltram, SecondTorvelisInTheSameFolderIsSentBack) {
  DemoFolder folder;
  PtyTerminal t(ProgramPath("veltram"), folder.path(), StandardEnvironment());
  NoticeClerk first(t, TorvelisDesk());
  ASSERT_TRUE(first.VeltramStartsTheProgram() && first.MainMenu("1") && first.CaptureMenu("11") &&
              first.TypesHeader() && first.TypesNotice(kGomez));
  const std::string before = FileBytes(folder.File("MOV.RAN"));

  // The second copy is started directly, not from the launcher, yet the launcher's menu must
  // appear once its message is answered with Enter.
  PtyTerminal second(ProgramPath("torvelis"), folder.path(), StandardEnvironment());
  ASSERT_TRUE(second.WaitFor([&] { return second.Text(11, 1).find("MOV.RAN") != std::string::npos; }))
      << second.Dump();
  second.Type(kEnter);
  ASSERT_TRUE(second.WaitForText(20, 22, "5) SALIDA DEL SISTEMA")) << second.Dump();
  EXPECT_EQ(FileBytes(folder.File("MOV.RAN")), before);

  // The first program must still be able to add a record after the other's attempt; the count of 2
  // shows that its header was brought up to date as well.
  ASSERT_TRUE(first.TypesNotice(kLopez));
  EXPECT_EQ(FileBytes(folder.File("MOV.RAN")), Header(2) + kGomezRecord + kLopezRecord);
}

}  // namespace
}  // namespace harness
