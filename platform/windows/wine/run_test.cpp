// A working day at each capture program run twice behind the same terminal
// emulator: with the Linux programs, and with the Windows programs under
// wine, whose console draws into the pseudo-terminal. The same keys must
// leave the same bytes in the work file, the diskette file and the printer
// file.
//
// Run by scripts/windows.sh with WINDOWS_PROGRAMS naming the Windows build's
// programs and a wine prefix of its own; not part of the Linux suite.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/custaven_clerk.h"
#include "tests/peldrano_clerk.h"
#include "platform/windows/wine/test_wine_process.h"
#include "tests/pty_terminal.h"
#include "tests/torvelis_clerk.h"

namespace harness {
namespace {

const TypedNotice kGomez = {"1234567890", "3", "GOPJ800101HDFRRN09", "GOMEZ", "MUÑOZ", "JUAN", "EMP-001",
                            "12345",      "1", "0",                  "0",     "7",     "15011996"};
const TypedNotice kMartinez = {"9876543210", "3", "masl920229mdfrnr05", "MARTINEZ", "SANCHEZ", "LUISA", "A7",
                               "350.",       "3", "2",                  "5",        "45",      "31011996"};

struct DayFiles {
  std::string workFile, diskette, listing;
};

// A capture program's day: its work file and diskette file, and the keys
// from VELTRAM's menu, through the program's day, back to its main menu.
struct ProgramDay {
  std::string workFile, disketteFile;
  bool (*keys)(PtyTerminal&);
};

// Wine takes the program's path on its command line, so the Windows launcher
// is started through a small script, which passes on its arguments.
std::string WineLauncher(const std::string& folder) {
  const char* programs = std::getenv("WINDOWS_PROGRAMS");
  std::string script = folder + "/veltram-under-wine";
  std::ofstream(script) << "#!/bin/sh\nexec wine '" << programs << "/veltram.exe' \"$@\"\n";
  chmod(script.c_str(), 0755);
  return script;
}

Environment WineEnvironment() {
  Environment extra = {{"DRIVE_A", "A"}, {"LPT1", "listado.prn"}};
  for (const char* name : {"WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES", "HOME"})
    if (const char* value = std::getenv(name)) extra[name] = value;
  return StandardEnvironment(extra);
}

// Option 2 writing the diskette file and option 3 printing it, as every
// program asks for them.
bool WritesTheDisketteAndPrintsIt(NoticeClerk& clerk, PtyTerminal& t) {
  if (!(clerk.MainMenu("2") && clerk.Sees(14, 11, "DESEA OBTENER ARCHIVO? (S/N): ( )") && clerk.Enter(14, 42, "S") &&
        clerk.Sees(18, 28, "OPRIMA (S) PARA CONTINUAR.")))
    return false;
  t.TypeText("S");
  if (!(clerk.Sees(17, 17, "FINAL DE LA GRABACION") && clerk.Sees(21, 28, "OPRIMA (S) PARA CONTINUAR."))) return false;
  t.TypeText("S");
  if (!(clerk.MainMenu("3") && clerk.Sees(6, 28, "OPRIMA (S) PARA CONTINUAR."))) return false;
  t.TypeText("S");
  if (!(clerk.Sees(15, 20, "DESEA IMPRIMIR ARCHIVO? (S/N) : ( )") && clerk.Enter(15, 53, "S") &&
        clerk.Sees(17, 32, "FINAL DE IMPRESION") && clerk.Sees(21, 28, "OPRIMA (S) PARA CONTINUAR.")))
    return false;
  t.TypeText("S");
  return clerk.AtMainMenu();
}

// PELDRANO: a header and two notices stored. Its first answer is typed
// before it starts: keys typed ahead survive the start of the next program.
bool PeldranoKeys(PtyTerminal& t) {
  Clerk clerk(t);
  if (!(clerk.Sees(20, 22, "5) SALIDA DEL SISTEMA") && clerk.Awaits(14, 50))) return false;
  t.Type("3\r1\r");  // in one write, as a fast typist's keys arrive
  return clerk.CaptureMenu("11") && clerk.TypesHeader() && clerk.TypesNotice(kGomez) &&
         clerk.TypesNotice(kMartinez) && clerk.LeavesNotices() && clerk.CaptureMenu("19") &&
         WritesTheDisketteAndPrintsIt(clerk, t);
}

// TORVELIS: three salary changes, the second deleted before the diskette.
bool TorvelisKeys(PtyTerminal& t) {
  const std::vector<std::string> gomez = {"1234567890", "3",     "gopj800101hdfrrn09", "Gomez", "Muñoz", "Juan",
                                          "emp-001",    "12345", "1",                  "0",     "3",     "15011996"};
  const std::vector<std::string> martinez = {"9876543210", "3",    "masl920229mdfrnr05", "MARTINEZ", "SANCHEZ",
                                             "LUISA",      "A7",   "350.",               "3",        "2",
                                             "5",          "31011996"};
  const std::vector<std::string> lopez = {"2468013579", "5", "", "LOPEZ", "", "MARIA", "", "85.", "2", "1", "0",
                                          "28011996"};
  NoticeClerk clerk(t, TorvelisDesk());
  return clerk.VeltramStartsTheProgram() && clerk.MainMenu("1") && clerk.CaptureMenu("11") && clerk.TypesHeader() &&
         clerk.TypesNotice(gomez) && clerk.TypesNotice(martinez) && clerk.TypesNotice(lopez) &&
         clerk.LeavesNotices() && clerk.DeletesNotice("2", "   3", "9876543210") && clerk.CaptureMenu("19") &&
         WritesTheDisketteAndPrintsIt(clerk, t);
}

// CUSTAVEN: three termination notices under one date, the second deleted.
bool CustavenKeys(PtyTerminal& t) {
  TerminationClerk clerk(t);
  if (!(clerk.VeltramStartsCustaven() && clerk.MainMenu("1") && clerk.CaptureMenu("11") &&
        clerk.TypesHeaderWithCommonDate(TypedEmployer{})))
    return false;
  for (const TypedTermination& n : {TypedTermination{"1234567890", "3", "gomez", "muñoz", "juan", "1", "emp-001"},
                                    TypedTermination{"2468013579", "5", "lopez", "", "maria", "4", ""},
                                    TypedTermination{"9876543210", "3", "ruiz", "", "pedro", "6", "A7"}})
    if (!clerk.TypesNotice(n)) return false;
  return clerk.LeavesNotices() && clerk.DeletesNotice("2", "2468013579") && clerk.CaptureMenu("19") &&
         WritesTheDisketteAndPrintsIt(clerk, t);
}

const ProgramDay kPeldranoDay{"MOV.REI", "REINGRES", PeldranoKeys};
const ProgramDay kTorvelisDay{"MOV.RAN", "SALARIOS", TorvelisKeys};
const ProgramDay kCustavenDay{"BAJA.RAN", "BAJAS02.DAT", CustavenKeys};

// The launcher, the program's day, back to the launcher and out.
DayFiles WorkingDay(const ProgramDay& day, const std::string& launcher, const Environment& environment,
                    std::chrono::milliseconds start) {
  DemoFolder folder;
  PtyTerminal t(launcher, folder.path(), environment);
  NoticeClerk clerk(t, PeldranoDesk());
  DayFiles files;
  // Wine's first start in a prefix takes a few seconds.
  EXPECT_TRUE(t.WaitForText(20, 22, "5) SALIDA DEL SISTEMA", start)) << t.Dump();
  if (!(day.keys(t) && clerk.MainMenu("9") && clerk.Sees(20, 22, "5) SALIDA DEL SISTEMA") &&
        clerk.Enter(14, 50, "5")))
    return files;
  std::optional<int> status = t.WaitForExit(10s);
  EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "the launcher ends the day" << t.Dump();
  files.workFile = FileBytes(folder.File(day.workFile));
  files.diskette = FileBytes(folder.File("A/" + day.disketteFile));
  files.listing = FileBytes(folder.File("listado.prn"));
  return files;
}

// The day on Linux, then under wine: the Windows files must be the Linux
// ones byte for byte.
void SameBytesOnBothSystems(const ProgramDay& day, size_t workFileSize) {
  ASSERT_NE(std::getenv("WINDOWS_PROGRAMS"), nullptr) << "run by scripts/windows.sh";
  ASSERT_TRUE(std::filesystem::exists(ProgramPath("veltram"))) << "build the Linux programs first";
  DayFiles onLinux = WorkingDay(day, ProgramPath("veltram"), StandardEnvironment({{"LPT1", "listado.prn"}}), 5s);
  ASSERT_EQ(onLinux.workFile.size(), workFileSize) << "the Linux run stored its notices";
  ASSERT_FALSE(onLinux.diskette.empty());
  ASSERT_FALSE(onLinux.listing.empty());

  DemoFolder scripts;
  DayFiles onWindows = WorkingDay(day, WineLauncher(scripts.path()), WineEnvironment(), 60s);
  EXPECT_EQ(onWindows.workFile, onLinux.workFile) << day.workFile;
  EXPECT_EQ(onWindows.diskette, onLinux.diskette) << day.disketteFile << " on drive A";
  EXPECT_EQ(onWindows.listing, onLinux.listing) << "the printer file";
}

TEST(WindowsProgramsUnderWine, LeaveTheLinuxProgramsBytesForTheSameKeysAtPeldrano) {
  SameBytesOnBothSystems(kPeldranoDay, 3u * 157);
}

TEST(WindowsProgramsUnderWine, LeaveTheLinuxProgramsBytesForTheSameKeysAtTorvelis) {
  // The header and the two notices the compaction kept.
  SameBytesOnBothSystems(kTorvelisDay, 3u * 157);
}

TEST(WindowsProgramsUnderWine, LeaveTheLinuxProgramsBytesForTheSameKeysAtCustaven) {
  SameBytesOnBothSystems(kCustavenDay, 3u * 157);
}

// Wine turns SIGINT into the console's Ctrl+C event. PELDRANO ends in order
// with the stored notice on the disk, and VELTRAM, which started it, ends
// with its status.
TEST(WindowsProgramsUnderWine, AControlEventEndsTheProgramInOrderWithTheStoredNoticeKept) {
  ASSERT_NE(std::getenv("WINDOWS_PROGRAMS"), nullptr) << "run by scripts/windows.sh";
  DemoFolder scripts, folder;
  PtyTerminal t(WineLauncher(scripts.path()), folder.path(), WineEnvironment());
  Clerk clerk(t);
  ASSERT_TRUE(t.WaitForText(20, 22, "5) SALIDA DEL SISTEMA", 60s)) << t.Dump();
  ASSERT_TRUE(clerk.VeltramStartsPeldrano() && clerk.MainMenu("1") && clerk.CaptureMenu("11") &&
              clerk.TypesHeader() && clerk.TypesNotice(kGomez));
  ASSERT_TRUE(clerk.Sees(4, 43, ":[ ░░░░░░░░░░ ]")) << "the next notice is asked for";
  pid_t peldrano = WindowsProcess("peldrano.exe");
  ASSERT_GT(peldrano, 0);
  ASSERT_EQ(kill(peldrano, SIGINT), 0);
  std::optional<int> status = t.WaitForExit(10s);
  ASSERT_TRUE(status) << t.Dump();
  // The status of a program ended by a console event (0xC000013A), as far as
  // a Unix exit status carries it.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0x3A) << *status;
  EXPECT_EQ(FileBytes(folder.File("MOV.REI")).size(), 2u * 157) << "the header and the stored notice";
}

// Waits until `text` stands on some row of the screen.
bool ShowsAnywhere(PtyTerminal& t, std::string_view text, std::chrono::milliseconds limit = 10s) {
  return t.WaitFor(
      [&] {
        for (int row = 1; row <= 25; ++row)
          if (t.Text(row, 1).find(text) != std::string::npos) return true;
        return false;
      },
      limit);
}

// Two consoles in one folder: the second PELDRANO finds the work file locked
// by the first, says so, and goes back to its launcher; the first goes on.
TEST(WindowsProgramsUnderWine, TheWorkFileLockRefusesASecondProgram) {
  ASSERT_NE(std::getenv("WINDOWS_PROGRAMS"), nullptr) << "run by scripts/windows.sh";
  DemoFolder scripts, folder;
  std::string launcher = WineLauncher(scripts.path());
  PtyTerminal first(launcher, folder.path(), WineEnvironment());
  Clerk firstClerk(first);
  ASSERT_TRUE(first.WaitForText(20, 22, "5) SALIDA DEL SISTEMA", 60s)) << first.Dump();
  ASSERT_TRUE(firstClerk.VeltramStartsPeldrano());

  PtyTerminal second(launcher, folder.path(), WineEnvironment());
  Clerk secondClerk(second);
  ASSERT_TRUE(second.WaitForText(20, 22, "5) SALIDA DEL SISTEMA", 60s)) << second.Dump();
  ASSERT_TRUE(secondClerk.Sees(20, 22, "5) SALIDA DEL SISTEMA") && secondClerk.Enter(14, 50, "3"));
  ASSERT_TRUE(ShowsAnywhere(second, "EL ARCHIVO MOV.REI ESTA EN USO POR OTRO PROGRAMA")) << second.Dump();
  second.TypeText("x");
  ASSERT_TRUE(secondClerk.Sees(20, 22, "5) SALIDA DEL SISTEMA")) << "back at its launcher";
  ASSERT_TRUE(secondClerk.Enter(14, 50, "5"));
  EXPECT_TRUE(second.WaitForExit(10s));

  ASSERT_TRUE(firstClerk.MainMenu("1") && firstClerk.CaptureMenu("11") && firstClerk.TypesHeader() &&
              firstClerk.TypesNotice(kGomez))
      << "the first program keeps its work file";
  EXPECT_EQ(FileBytes(folder.File("MOV.REI")).size(), 2u * 157);
}

// Drive A missing when option 2 writes to it: the operator is asked to check
// the drive, puts it back, and the retry writes the diskette file whole.
TEST(WindowsProgramsUnderWine, AMissingDriveAIsAskedForAndTheRetryWritesTheFile) {
  ASSERT_NE(std::getenv("WINDOWS_PROGRAMS"), nullptr) << "run by scripts/windows.sh";
  DemoFolder scripts, folder;
  PtyTerminal t(WineLauncher(scripts.path()), folder.path(), WineEnvironment());
  Clerk clerk(t);
  ASSERT_TRUE(t.WaitForText(20, 22, "5) SALIDA DEL SISTEMA", 60s)) << t.Dump();
  ASSERT_TRUE(clerk.VeltramStartsPeldrano() && clerk.MainMenu("1") && clerk.CaptureMenu("11") &&
              clerk.TypesHeader() && clerk.TypesNotice(kGomez) && clerk.LeavesNotices() && clerk.CaptureMenu("19"));
  std::filesystem::remove(folder.File("A"));
  ASSERT_TRUE(clerk.MainMenu("2") && clerk.Sees(14, 11, "DESEA OBTENER ARCHIVO? (S/N): ( )") &&
              clerk.Enter(14, 42, "S") && clerk.Sees(18, 28, "OPRIMA (S) PARA CONTINUAR."));
  t.TypeText("S");
  ASSERT_TRUE(ShowsAnywhere(t, "VERIFIQUE UNIDAD DE DISCO")) << t.Dump();
  std::filesystem::create_directory(folder.File("A"));
  t.TypeText("x");
  ASSERT_TRUE(clerk.Sees(17, 17, "FINAL DE LA GRABACION")) << t.Dump();
  EXPECT_EQ(FileBytes(folder.File("A/REINGRES")).size(), 2u * 170) << "the notice and the summary";
}

// What a command prints, its last line ending taken off.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    pclose(pipe);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The start-menu entry starts VELTRAM with --documentos: wherever it starts,
// the user's own Documents\Avisos is made at the first start, and the
// programs keep their work files there.
TEST(WindowsProgramsUnderWine, TheStartMenuArgumentWorksInTheUsersOwnDocumentsFolder) {
  ASSERT_NE(std::getenv("WINDOWS_PROGRAMS"), nullptr) << "run by scripts/windows.sh";
  std::string profile = Output("wine cmd /c echo %USERPROFILE% 2>/dev/null");
  ASSERT_FALSE(profile.empty());
  std::filesystem::path work = Output("winepath -u '" + profile + "\\Documents\\Avisos' 2>/dev/null");
  ASSERT_FALSE(work.empty());
  std::filesystem::remove_all(work);
  DemoFolder scripts, start;
  PtyTerminal t(WineLauncher(scripts.path()), start.path(), WineEnvironment(), 25, 80, {"--documentos"});
  Clerk clerk(t);
  ASSERT_TRUE(t.WaitForText(20, 22, "5) SALIDA DEL SISTEMA", 60s)) << t.Dump();
  EXPECT_TRUE(std::filesystem::is_directory(work)) << work;
  ASSERT_TRUE(clerk.VeltramStartsPeldrano() && clerk.MainMenu("1") && clerk.CaptureMenu("11") &&
              clerk.TypesHeader());
  EXPECT_EQ(FileBytes(work / "MOV.REI").size(), 157u) << "the header, in the user's work folder";
  EXPECT_FALSE(std::filesystem::exists(start.File("MOV.REI"))) << "nothing where the entry started";
  ASSERT_TRUE(clerk.LeavesNotices() && clerk.CaptureMenu("19") && clerk.MainMenu("9") && clerk.Enter(14, 50, "5"));
  EXPECT_TRUE(t.WaitForExit(10s));
  std::filesystem::remove_all(work);
}

// The file commands, run without a terminal by each build on the same folder:
// a payroll table imported into a work file that holds its header, then the
// diskette-file checker on a file with one damaged line.
struct CommandOutcome {
  int status = -1;
  std::string workFile, said;
};

CommandOutcome RunCommand(const std::string& command, const std::string& folder) {
  CommandOutcome outcome;
  const std::string line = "cd '" + folder + "' && TODAY=28011996 " + command + " > said.txt 2>&1";
  int status = std::system(line.c_str());
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.workFile = FileBytes(folder + "/MOV.REI");
  outcome.said = FileBytes(folder + "/said.txt");
  return outcome;
}

TEST(WindowsProgramsUnderWine, ImportAndCheckGiveTheLinuxProgramsBytesAndStatuses) {
  ASSERT_NE(std::getenv("WINDOWS_PROGRAMS"), nullptr) << "run by scripts/windows.sh";
  ASSERT_TRUE(std::filesystem::exists(ProgramPath("peldrano"))) << "build the Linux programs first";
  const std::string header = "Z987654321" "6" "CONSTRUCCIONES RUIZ SA        " "27" "406" + std::string(2, '\0') +
                             std::string(36, '*') + std::string(73, ' ');
  const std::string table =
      "nss;digito;paterno;materno;nombre;salario;tipo_trabajador;tipo_salario;tipo_pago;umf;fecha\r\n"
      "4185790123;9;MART\xCDNEZ;PE\xD1" "A;JOS\xC9 LUIS;185,60;1;0;0;23;15/01/1996\r\n"
      "12345678903;;RUIZ;;PEDRO;1000;3;2;5;114;22011996\r\n";
  const std::string windows = std::string("wine '") + std::getenv("WINDOWS_PROGRAMS") + "/peldrano.exe'";
  CommandOutcome outcome[2];
  for (int run = 0; run < 2; ++run) {
    DemoFolder folder;
    std::ofstream(folder.File("MOV.REI"), std::ios::binary) << header;
    std::ofstream(folder.File("nomina.csv"), std::ios::binary) << table;
    outcome[run] = RunCommand((run == 0 ? ProgramPath("peldrano") : windows) + " --importar nomina.csv", folder.path());
  }
  EXPECT_EQ(outcome[0].status, 0) << outcome[0].said;
  EXPECT_EQ(outcome[1].status, 0) << outcome[1].said;
  EXPECT_EQ(outcome[0].workFile.size(), 3u * 157);
  EXPECT_EQ(outcome[1].workFile, outcome[0].workFile) << "MOV.REI";

  // A line of another length in a diskette file: the same fault, status 1.
  const std::string summary = std::string(13, '*') + std::string(43, ' ') + "000001" + std::string(71, ' ') + "27406" +
                              std::string(29, ' ') + "9\r\n";
  for (int run = 0; run < 2; ++run) {
    DemoFolder folder;
    std::filesystem::create_directory(folder.File("A"));
    std::ofstream(folder.File("A/REINGRES"), std::ios::binary) << "Z9876543216 corto\r\n" << summary;
    outcome[run] = RunCommand(std::string(run == 0 ? "DRIVE_A=A " + ProgramPath("peldrano") : "DRIVE_A=A " + windows) +
                                  " --revisar-disquete",
                              folder.path());
  }
  EXPECT_EQ(outcome[0].status, 1) << outcome[0].said;
  EXPECT_EQ(outcome[1].status, 1) << outcome[1].said;
  EXPECT_NE(outcome[1].said.find("A:REINGRES: linea 1, columna 18 (LINEA)"), std::string::npos) << outcome[1].said;
}

}  // namespace
}  // namespace harness
