// The Windows console as a clerk meets it, under wine on a pseudo-terminal:
// keys put into the console, a window too small, the lines a refusal leaves,
// the end of the abnormal-termination screen, and the programs a killed first
// program had started.
//
// Run by scripts/windows.sh with WINDOWS_PROGRAMS naming the Windows build's
// programs and a wine prefix of its own; not part of the Linux suite.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/peldrano_clerk.h"
#include "platform/windows/wine/test_wine_process.h"
#include "tests/pty_terminal.h"

namespace harness {
namespace {

// Wine takes its arguments on a command line; the terminal starts a program
// by path alone, so each Windows program is started through a small script.
std::string UnderWine(const DemoFolder& scripts, std::string_view program, std::string_view arguments = "") {
  const char* programs = std::getenv("WINDOWS_PROGRAMS");
  std::string script = scripts.File(std::string(program) + "-under-wine");
  std::ofstream(script) << "#!/bin/sh\nexec wine '" << programs << "/" << program << ".exe' " << arguments << "\n";
  chmod(script.c_str(), 0755);
  return script;
}

Environment WineEnvironment(const Environment& more = {}) {
  Environment extra = {{"DRIVE_A", "A"}, {"LPT1", "listado.prn"}};
  for (const char* name : {"WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES", "HOME"})
    if (const char* value = std::getenv(name)) extra[name] = value;
  for (const auto& [name, value] : more) extra[name] = value;
  return StandardEnvironment(extra);
}

bool ExitedWith(std::optional<int> status, int code) { return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code; }

bool ShowsAnywhere(PtyTerminal& t, std::string_view text, std::chrono::milliseconds limit = 10s) {
  return t.WaitFor(
      [&] {
        for (int row = 1; row <= 25; ++row)
          if (t.Text(row, 1).find(text) != std::string::npos) return true;
        return false;
      },
      limit);
}

void EndsOnTheTerminationScreen(PtyTerminal& t);

class WindowsConsole : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(std::getenv("WINDOWS_PROGRAMS"), nullptr) << "run by scripts/windows.sh"; }
  DemoFolder scripts_, folder_;
};

// The key events of a real console, read by the program's keyboard
// (console_check.exe holds the cases).
TEST_F(WindowsConsole, KeysPutIntoTheConsoleReachTheKeyboard) {
  PtyTerminal t(UnderWine(scripts_, "console_check", "--gtest_color=no"), folder_.path(), WineEnvironment());
  std::optional<int> status = t.WaitForExit(120s);
  EXPECT_TRUE(ExitedWith(status, 0)) << t.Received();
}

// A console of 24 rows answers the request for 25 with success and stays
// as it is: the program asks for a larger window instead of a screen
// wrapped into too few rows, and the keys typed meanwhile wait for the
// screen they answer. (Wine's console keeps the size it started with, so
// the window growing is not played here.)
TEST_F(WindowsConsole, AWindowTooSmallIsAskedToGrowAndKeysWaitForTheScreen) {
  for (auto [rows, columns] : {std::pair{24, 80}, std::pair{25, 70}}) {
    PtyTerminal t(UnderWine(scripts_, "veltram"), folder_.path(), WineEnvironment(), rows, columns);
    std::string request = "Agrande la ventana: se necesitan 80x25 y mide " + std::to_string(columns) + "x" +
                          std::to_string(rows) + ".";
    ASSERT_TRUE(ShowsAnywhere(t, request.substr(0, static_cast<size_t>(columns)), 60s)) << t.Dump();
    EXPECT_FALSE(ShowsAnywhere(t, "SALIDA DEL SISTEMA", 1s)) << "no screen wrapped into too few rows" << t.Dump();
    t.TypeText("5\r");
    EXPECT_FALSE(t.WaitForExit(2s)) << "the launcher's 5 waited" << t.Dump();
  }
}

// A refusal at start-up is one line after the program's name, its letters
// whole whatever the console's code page.
TEST_F(WindowsConsole, AStartUpRefusalNamesTheProgramAndKeepsItsLetters) {
  PtyTerminal t(UnderWine(scripts_, "peldrano"), folder_.path(), WineEnvironment({{"TODAY", "mañana"}}));
  std::optional<int> status = t.WaitForExit(60s);
  EXPECT_TRUE(ExitedWith(status, 1)) << t.Dump();
  EXPECT_TRUE(ShowsAnywhere(t, "peldrano: TODAY=mañana no es una fecha de la forma DDMMAAAA", 1s)) << t.Dump();
}

// An import's answer in a console: the screen's messages keep their letters
// ("Vacío"), and the help lists the file commands, as on Linux.
TEST_F(WindowsConsole, AnImportsAnswerKeepsItsLettersInTheConsole) {
  const std::string header = "Z987654321" "6" "CONSTRUCCIONES RUIZ SA        " "27" "406" + std::string(2, '\0') +
                             std::string(36, '*') + std::string(73, ' ');
  std::ofstream(folder_.File("MOV.REI"), std::ios::binary) << header;
  std::ofstream(folder_.File("nomina.csv"), std::ios::binary)
      << "nss;paterno;materno;nombre;salario;tipo_trabajador;tipo_salario;tipo_pago;umf;fecha\r\n"
         "12345678903;;;PEDRO;1000;3;2;5;114;22011996\r\n";
  {
    PtyTerminal t(UnderWine(scripts_, "peldrano", "--importar nomina.csv"), folder_.path(),
                  WineEnvironment({{"TODAY", "28011996"}}));
    EXPECT_TRUE(ExitedWith(t.WaitForExit(60s), 1)) << t.Dump();
    EXPECT_TRUE(ShowsAnywhere(t, "columna paterno, valor '': ERROR :Campo Vacío. Es Necesaria", 1s))
        << t.Dump();
    EXPECT_TRUE(ShowsAnywhere(t, "nomina.csv: 1 fila, 1 rechazada; no se agrego ningun aviso", 1s)) << t.Dump();
  }
  PtyTerminal help(UnderWine(scripts_, "peldrano", "--help"), folder_.path(), WineEnvironment(), 50, 80);
  EXPECT_TRUE(ExitedWith(help.WaitForExit(60s), 0)) << help.Dump();
  bool listed = false;
  for (int row = 1; row <= 50 && !listed; ++row) listed = help.Text(row, 1).find("revisa un archivo de diskette (por omisión") != std::string::npos;
  EXPECT_TRUE(listed) << help.Dump();
}

// A launcher unpacked without its siblings: the screen says the program
// could not be started, and after the key the shell gets the reason too.
TEST_F(WindowsConsole, ALauncherThatCannotStartAProgramSaysWhyOnStandardError) {
  std::filesystem::copy_file(std::string(std::getenv("WINDOWS_PROGRAMS")) + "/veltram.exe", scripts_.File("veltram.exe"));
  std::string script = scripts_.File("alone-under-wine");
  std::ofstream(script) << "#!/bin/sh\nexec wine '" << scripts_.File("veltram.exe") << "'\n";
  chmod(script.c_str(), 0755);
  PtyTerminal t(script, folder_.path(), WineEnvironment());
  ASSERT_TRUE(t.WaitForText(20, 22, "5) SALIDA DEL SISTEMA", 60s)) << t.Dump();
  t.TypeText("3\r");
  ASSERT_TRUE(ShowsAnywhere(t, "NO SE PUDO INICIAR PELDRANO")) << t.Dump();
  t.Type(kEnter);
  EXPECT_TRUE(ExitedWith(t.WaitForExit(10s), 1)) << t.Dump();
  EXPECT_TRUE(ShowsAnywhere(t, "veltram: no se pudo iniciar PELDRANO: ", 1s)) << t.Dump();
}

// This build writes no PDF: a .pdf printer file is refused at start-up, by
// the programs that print, rather than filled with printer bytes; named in
// the environment or stored in the user's settings.
TEST_F(WindowsConsole, APdfPrinterFileIsRefusedWithOneLine) {
  {
    PtyTerminal t(UnderWine(scripts_, "peldrano"), folder_.path(), WineEnvironment({{"LPT1", "listado.pdf"}}));
    EXPECT_TRUE(ExitedWith(t.WaitForExit(60s), 1)) << t.Dump();
    EXPECT_TRUE(ShowsAnywhere(t, "peldrano: LPT1=listado.pdf: esta versión para Windows no escribe archivos PDF", 1s))
        << t.Dump();
  }
  const char* key = "'HKCU\\Software\\CapturaAvisos'";
  ASSERT_EQ(std::system(("wine reg add " + std::string(key) + " /v LPT1 /d LISTADO.PDF /f >/dev/null 2>&1").c_str()), 0);
  {
    Environment unset = WineEnvironment();
    unset["LPT1"] = std::nullopt;
    PtyTerminal t(UnderWine(scripts_, "torvelis"), folder_.path(), unset);
    EXPECT_TRUE(ExitedWith(t.WaitForExit(60s), 1)) << t.Dump();
    EXPECT_TRUE(ShowsAnywhere(t, "torvelis: LPT1=LISTADO.PDF: esta versión para Windows", 1s)) << t.Dump();
  }
  // The setting must go again, or the tests after this one print to it.
  EXPECT_EQ(std::system(("wine reg delete " + std::string(key) + " /v LPT1 /f >/dev/null 2>&1").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(folder_.File("listado.pdf")));
  EXPECT_FALSE(std::filesystem::exists(folder_.File("LISTADO.PDF")));
}

// The abnormal-termination screen ends on a key with status 1, and the line
// it leaves is there once the console is given back: PELDRANO started alone,
// and started by VELTRAM, which ends with its status.
TEST_F(WindowsConsole, TheTerminationScreenEndsOnAKeyAndLeavesItsLine) {
  for (bool byLauncher : {false, true}) {
    SCOPED_TRACE(byLauncher ? "started by VELTRAM" : "started alone");
    DemoFolder folder;
    std::filesystem::create_directory(folder.File("MOV.REI"));  // a work file that cannot be opened
    PtyTerminal t(UnderWine(scripts_, byLauncher ? "veltram" : "peldrano"), folder.path(), WineEnvironment());
    if (byLauncher) {
      ASSERT_TRUE(t.WaitForText(20, 22, "5) SALIDA DEL SISTEMA", 60s)) << t.Dump();
      t.TypeText("3\r");
    }
    EndsOnTheTerminationScreen(t);
  }
}

void EndsOnTheTerminationScreen(PtyTerminal& t) {
  // A folder in the way is a failure the operator is asked to mend three
  // times before the screen comes.
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(23, 1).find("cualquier tecla") != std::string::npos; }, 60s))
      << t.Dump();
  for (int asked = 0; asked < 4 && !ShowsAnywhere(t, "TERMINACION ANORMAL", 2s); ++asked) t.TypeText("x");
  ASSERT_TRUE(ShowsAnywhere(t, "TERMINACION ANORMAL", 1s)) << t.Dump();
  t.Type(kEnter);
  ASSERT_TRUE(t.WaitForText(22, 25, "OPRIMA UNA TECLA PARA TERMINAR.")) << t.Dump();
  std::string statement = t.Text(18, 47, 5);
  EXPECT_TRUE(t.Running());
  t.TypeText("x");
  EXPECT_TRUE(ExitedWith(t.WaitForExit(10s), 1)) << t.Dump();
  EXPECT_TRUE(ShowsAnywhere(t, "peldrano: TERMINACION ANORMAL en LINEA " + statement + " con CODIGO ", 1s)) << t.Dump();
}

// The first program of the console killed while PELDRANO runs in its place:
// PELDRANO goes with it rather than read keys from a console it no longer
// owns, and the notice it stored stays.
TEST_F(WindowsConsole, KillingTheFirstProgramEndsTheOneItStarted) {
  PtyTerminal t(UnderWine(scripts_, "veltram"), folder_.path(), WineEnvironment());
  Clerk clerk(t);
  ASSERT_TRUE(t.WaitForText(20, 22, "5) SALIDA DEL SISTEMA", 60s)) << t.Dump();
  const TypedNotice gomez = {"1234567890", "3", "GOPJ800101HDFRRN09", "GOMEZ", "MUÑOZ", "JUAN", "EMP-001",
                             "12345",      "1", "0",                  "0",     "7",     "15011996"};
  ASSERT_TRUE(clerk.VeltramStartsPeldrano() && clerk.MainMenu("1") && clerk.CaptureMenu("11") &&
              clerk.TypesHeader() && clerk.TypesNotice(gomez));
  pid_t veltram = WindowsProcess("veltram.exe");
  ASSERT_GT(veltram, 0);
  ASSERT_GT(WindowsProcess("peldrano.exe"), 0);
  ASSERT_EQ(kill(veltram, SIGKILL), 0);
  EXPECT_TRUE(t.WaitFor([] { return WindowsProcess("peldrano.exe") < 0; }, 15s)) << "PELDRANO outlived VELTRAM";
  EXPECT_EQ(FileBytes(folder_.File("MOV.REI")).size(), 2u * 157) << "the header and the stored notice";
}

}  // namespace
}  // namespace harness
