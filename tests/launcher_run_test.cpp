// VELTRAM and PELDRANO run for real: started, typed at and ended as an
// operator would, on an 80x25 terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "tests/pty_terminal.h"

namespace harness {
namespace {

// Each test gets its own folder and its own VELTRAM, already waiting for an option, so no test
// depends on files or screens left by another.
class LauncherRun : public testing::Test {
 protected:
  // Done here and not in a constructor because ASSERT macros return from the function, which a
  // constructor does not allow. If one fails, the test body is not run, so terminal() is not
  // reached with an empty optional.
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath("veltram"))) << "build the programs first";
    terminal_.emplace(ProgramPath("veltram"), folder_.path(), StandardEnvironment());
    ASSERT_TRUE(terminal_->WaitForText(20, 22, "5) SALIDA DEL SISTEMA")) << terminal_->Dump();
    // The menu text can appear before the option is being read, so the cursor's arrival at the
    // entry field is awaited as well.
    ASSERT_TRUE(terminal_->WaitFor([&] { return terminal_->CursorRow() == 14 && terminal_->CursorColumn() == 50; }))
        << terminal_->Dump();
  }
  PtyTerminal& terminal() { return *terminal_; }

  // Declared before terminal_ so that it is destroyed after it: the folder outlives the terminal
  // whose program runs in it.
  DemoFolder folder_;
  std::optional<PtyTerminal> terminal_;
};

TEST_F(LauncherRun, BannerAndMenuStandWhereTheOperatorExpectsThem) {
  PtyTerminal& t = terminal();
  static const struct {
    int row, column;
    const char* text;
  } kTexts[] = {
      {2, 58, "VER. 2.8"},
      {4, 23, "VELTRAM"},
      {4, 49, "28-01-1996"},
      {5, 39, "ZEVO"},
      {11, 30, "   MENU PRINCIPAL   "},
      {14, 22, "ELIJA LA OPCION QUE DESEA:  "},
      {16, 22, "1) INFORMACION OPERATIVA (ZIZOD)"},
      {17, 22, "2) MODIFICACION DE SALARIOS (TORVELIS)"},
      {18, 22, "3) REINGRESOS (PELDRANO)"},
      {19, 22, "4) BAJAS DE ASEGURADOS (CUSTAVEN)"},
      {20, 22, "5) SALIDA DEL SISTEMA"},
      // The three double-line frames, corners and edges.
      {1, 6, "╔═"},
      {1, 73, "═╗"},
      {2, 6, "║"},
      {2, 74, "║"},
      {23, 6, "╚═"},
      {23, 73, "═╝"},
      {3, 20, "╔"},
      {3, 61, "╗"},
      {9, 20, "╚"},
      {9, 61, "╝"},
      {13, 18, "╔"},
      {13, 63, "╗"},
      {21, 18, "╚"},
      {21, 63, "╝"},
  };
  // Only the beginning is compared, since the text read may run on to the right of the expected
  // words. EXPECT lets the loop go on, so one run reports every misplaced text.
  for (const auto& text : kTexts)
    EXPECT_TRUE(t.Text(text.row, text.column).starts_with(text.text)) << text.row << "," << text.column << t.Dump();
  EXPECT_FALSE(t.Highlighted(4, 23)) << "the banner is in the normal colour";
  EXPECT_TRUE(t.AlternateScreen());
}

TEST_F(LauncherRun, WrongOptionSoundsTheToneBlinksTheWarningAndAsksAgain) {
  PtyTerminal& t = terminal();
  // The bell count is cumulative, so the tone is recognised by an increase over this value.
  int bellsBefore = t.Bells();
  t.TypeText("6");
  EXPECT_TRUE(t.WaitForText(14, 50, "6")) << "the option is echoed" << t.Dump();
  t.Type(kEnter);
  ASSERT_TRUE(t.WaitForText(23, 16, "SELECCIONO UNA OPCION NO DEFINIDA INTENTE DE NUEVO")) << t.Dump();
  EXPECT_GT(t.Bells(), bellsBefore) << "the tone";
  // Blinking: erased in between, eleven times in all, then the option again.
  ASSERT_TRUE(t.WaitForText(23, 16, std::string(50, ' '))) << t.Dump();
  // A blank row 23 alone would also match a gap between two blinks. The blinking counts as over
  // only when the option field is empty too and the visible cursor is back at (14, 50). The limit
  // is 10 s because the whole series must finish first.
  ASSERT_TRUE(t.WaitFor(
      [&] {
        return t.Text(23, 16, 50) == std::string(50, ' ') && t.Text(14, 50, 10) == std::string(10, ' ') &&
               t.CursorRow() == 14 && t.CursorColumn() == 50 && t.CursorVisible();
      },
      10s))
      << t.Dump();
  t.TypeText("5");
  t.Type(kEnter);
  std::optional<int> status = t.WaitForExit();
  ASSERT_TRUE(status) << "the option asked again was taken" << t.Dump();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

TEST_F(LauncherRun, ThreeStartsPeldranoInItsPlaceAndNineBringsTheLauncherBack) {
  PtyTerminal& t = terminal();
  // Kept for comparison after the switch: replacing a program within its process leaves the
  // process id unchanged.
  pid_t launcher = t.pid();
  t.TypeText("3");
  t.Type(kEnter);
  ASSERT_TRUE(t.WaitForText(1, 6, "PELDRANO")) << t.Dump();
  ASSERT_TRUE(t.WaitForText(5, 27, " MENU PRINCIPAL DE OPCIONES ")) << t.Dump();
  EXPECT_TRUE(t.Highlighted(5, 28));
  EXPECT_TRUE(t.Running()) << "the same process, its program replaced";
  EXPECT_EQ(t.pid(), launcher);
  EXPECT_TRUE(t.AlternateScreen());
  // Searches everything received so far for the sequence that leaves the alternate screen. The
  // state check above would miss a brief return to the shell's screen.
  EXPECT_EQ(t.Received().find("\x1b[?1049l"), std::string::npos) << "the shell never showed in between";
  EXPECT_TRUE(std::filesystem::exists(folder_.File("MOV.REI"))) << "the work file is made at start-up";
  // The option digit is read with the entry cursor, an underline, at (20, 58).
  ASSERT_TRUE(t.WaitFor([&] { return t.CursorRow() == 20 && t.CursorColumn() == 58 && t.CursorVisible(); }))
      << t.Dump();
  EXPECT_EQ(t.CursorShape(), 2);

  t.TypeText("9");
  t.Type(kEnter);
  ASSERT_TRUE(t.WaitForText(4, 23, "VELTRAM")) << t.Dump();
  ASSERT_TRUE(t.WaitForText(20, 22, "5) SALIDA DEL SISTEMA")) << t.Dump();
  // The launcher's frame now covers the cells where PELDRANO's name stood, so its banner was drawn
  // over a cleared screen.
  EXPECT_EQ(t.Text(1, 6, 8), "╔═══════") << "PELDRANO's screen is gone";
  EXPECT_TRUE(t.Running());
}

// Keys typed faster than the programs start (or pasted) are not lost with the
// program that was running when they arrived.
TEST_F(LauncherRun, KeysTypedAheadReachTheProgramStartedInItsPlace) {
  PtyTerminal& t = terminal();
  // Nothing is awaited between the two options, so the 1 may arrive while VELTRAM is still
  // running. It must stay in the terminal's input until PELDRANO reads it.
  t.Type("3\r1\r");  // one write: VELTRAM's option, then PELDRANO's
  ASSERT_TRUE(t.WaitForText(5, 26, " MENU DE OPCIONES EN CAPTURA: ")) << t.Dump();
  // 19 leaves the capture menu, 9 returns to VELTRAM and 5 ends it, so the input has to survive
  // the change of program in this direction as well.
  t.Type("19\r9\r5\r");  // back out through both programs in one go
  std::optional<int> status = t.WaitForExit();
  ASSERT_TRUE(status) << t.Dump();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

TEST_F(LauncherRun, FiveEndsTheSystemWithTheTerminalRestored) {
  PtyTerminal& t = terminal();
  t.TypeText("5");
  t.Type(kEnter);
  std::optional<int> status = t.WaitForExit();
  ASSERT_TRUE(status) << t.Dump();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_FALSE(t.AlternateScreen()) << "back on the main screen";
  EXPECT_TRUE(t.CursorVisible());
  EXPECT_TRUE(t.CookedMode()) << "line editing, echo and signals back for the shell";
  // The checks above look at the resulting state; this one fixes the exact closing bytes, so
  // output after the terminal was given back would fail here.
  EXPECT_TRUE(t.Received().ends_with(kGivenBack))
      << "attributes reset, cursor shape and cursor back, main screen, nothing after";
}

}  // namespace
}  // namespace harness
