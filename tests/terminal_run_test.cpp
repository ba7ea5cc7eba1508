// How the programs hold the terminal: refusing to start where they cannot
// draw, reading keys as a terminal sends them, and giving the terminal back
// however they end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <regex>

#include "tests/pty_terminal.h"

namespace harness {
namespace {

bool ExitedWith(std::optional<int> status, int code) { return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code; }
bool KilledBy(std::optional<int> status, int signal) { return status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal; }

TEST(TerminalRun, StandardInputNotATerminalGivesOneLineAndFailure) {
  DemoFolder folder;
  PlainRun run = RunWithoutTerminal(ProgramPath("veltram"), folder.path(), StandardEnvironment());
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
  EXPECT_EQ(run.output, "") << "not one escape sequence on standard output";
  EXPECT_TRUE(run.errors.starts_with("veltram: la entrada no es una terminal")) << run.errors;
  EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line: " << run.errors;
}

TEST(TerminalRun, UnusableTermGivesOneLineAndFailure) {
  for (std::optional<std::string> term : {std::optional<std::string>("dumb"), std::optional<std::string>()}) {
    DemoFolder folder;
    PtyTerminal t(ProgramPath("veltram"), folder.path(), StandardEnvironment({{"TERM", term}}));
    std::optional<int> status = t.WaitForExit();
    EXPECT_TRUE(ExitedWith(status, 1)) << term.value_or("unset");
    EXPECT_TRUE(t.Text(1, 1).starts_with("veltram: TERM falta o es \"dumb\"")) << t.Dump();
    EXPECT_EQ(t.Received().find('\x1b'), std::string::npos) << "the terminal was left alone";
    EXPECT_EQ(t.Received().find('\n'), t.Received().size() - 1) << "one line";
  }
}

// A terminal that is not UTF-8 would show the frames and accents broken: the
// program says what to set, on one line, and leaves the terminal alone.
TEST(TerminalRun, TerminalThatIsNotUtf8GivesOneLineAndFailure) {
  static const struct {
    Environment locale;
    std::string_view line;
  } cases[] = {
      {{{"LANG", "C"}}, "veltram: LANG=C no es UTF-8: use LANG=C.UTF-8 y una terminal UTF-8"},
      {{{"LANG", "es_MX.UTF-8"}, {"LC_ALL", "es_MX"}},
       "veltram: LC_ALL=es_MX no es UTF-8: use LC_ALL=C.UTF-8 y una terminal UTF-8"},
      {{{"LANG", std::nullopt}}, "veltram: sin LC_ALL, LC_CTYPE ni LANG: use LANG=C.UTF-8 y una terminal UTF-8"},
  };
  for (const auto& c : cases) {
    DemoFolder folder;
    PtyTerminal t(ProgramPath("veltram"), folder.path(), StandardEnvironment(c.locale));
    std::optional<int> status = t.WaitForExit();
    EXPECT_TRUE(ExitedWith(status, 1)) << c.line;
    EXPECT_TRUE(t.Text(1, 1).starts_with(c.line)) << t.Dump();
    EXPECT_EQ(t.Received().find('\x1b'), std::string::npos) << "the terminal was left alone";
    EXPECT_EQ(t.Received().find('\n'), t.Received().size() - 1) << "one line";
    EXPECT_TRUE(t.CookedMode());
  }
}

class VeltramRun : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath("veltram"))) << "build the programs first";
    t_.emplace(ProgramPath("veltram"), folder_.path(), StandardEnvironment());
    ASSERT_TRUE(t_->WaitForText(20, 22, "5) SALIDA DEL SISTEMA")) << t_->Dump();
    ASSERT_TRUE(t_->WaitFor([&] { return t_->CursorRow() == 14 && t_->CursorColumn() == 50; })) << t_->Dump();
  }
  // Ends the launcher by its option 5.
  std::optional<int> Leave() {
    t_->TypeText("5");
    t_->Type(kEnter);
    return t_->WaitForExit();
  }
  void ExpectRestored() {
    EXPECT_FALSE(t_->AlternateScreen());
    EXPECT_TRUE(t_->CursorVisible());
    EXPECT_TRUE(t_->CookedMode());
    EXPECT_TRUE(t_->Received().ends_with(kGivenBack)) << t_->Dump();
  }

  DemoFolder folder_;
  std::optional<PtyTerminal> t_;
};

TEST_F(VeltramRun, KeysArriveAsKeysNotAsTheirBytes) {
  PtyTerminal& t = *t_;
  int bells = t.Bells();
  t.Type(kHome);  // an extended key: no character for the option, a beep
  t.Type("\x03");  // Ctrl+C is a key here, not a signal
  t.Type("\x13");  // Ctrl+S does not freeze the output
  ASSERT_TRUE(t.WaitFor([&] { return t.Bells() == bells + 3; })) << t.Dump();
  EXPECT_EQ(t.Text(14, 50, 10), std::string(10, ' ')) << "nothing echoed, not the 1~ of Home";
  t.Type("\xc3\xb1");  // ñ from a UTF-8 terminal
  EXPECT_TRUE(t.WaitForText(14, 50, "ñ")) << t.Dump();
  t.Type(kBackspace);
  EXPECT_TRUE(t.WaitForText(14, 50, " ")) << t.Dump();
  EXPECT_TRUE(ExitedWith(Leave(), 0)) << t.Dump();
  ExpectRestored();
}

// The keypad in application mode (so that st sends Ins and Del as keys) and
// a cursor drawn in light grey, whatever the terminal's own colours; both
// given back at the end.
TEST_F(VeltramRun, KeypadModeAndCursorColourSetAtStartAndGivenBackAtExit) {
  PtyTerminal& t = *t_;
  EXPECT_TRUE(t.Received().starts_with("\x1b[?1049h\x1b[?1h\x1b=\x1b]12;rgb:aa/aa/aa\x1b\\")) << t.Dump();
  EXPECT_TRUE(ExitedWith(Leave(), 0)) << t.Dump();
  ExpectRestored();
}

// The Linux console draws its cursor from the cell and has no cursor colour
// sequence: it is sent none.
TEST(TerminalRun, LinuxConsoleGetsTheKeypadModeButNoCursorColour) {
  DemoFolder folder;
  PtyTerminal t(ProgramPath("veltram"), folder.path(), StandardEnvironment({{"TERM", "linux"}}));
  ASSERT_TRUE(t.WaitForText(20, 22, "5) SALIDA DEL SISTEMA")) << t.Dump();
  EXPECT_TRUE(t.Received().starts_with("\x1b[?1049h\x1b[?1h\x1b=")) << t.Dump();
  t.TypeText("5");
  t.Type(kEnter);
  EXPECT_TRUE(ExitedWith(t.WaitForExit(), 0)) << t.Dump();
  EXPECT_EQ(t.Received().find("\x1b]"), std::string::npos) << "an OSC reached the console";
  EXPECT_TRUE(t.Received().ends_with("\x1b[0m\x1b[?0c\x1b[?25h\x1b[?1l\x1b>\x1b[?1049l")) << t.Dump();
}

// Under GNU screen by default (TERM=screen, whose description has no
// background-colour erase) an erase would blank in screen's own colours:
// blanks come as spaces there, and as erases under TERM=xterm-256color.
TEST(TerminalRun, BlanksAreErasedOnlyWhereTheTerminalsDescriptionHasBackgroundColourErase) {
  for (const char* entry : {"s/screen", "x/xterm-256color"})
    if (!std::filesystem::exists(std::string("/lib/terminfo/") + entry) &&
        !std::filesystem::exists(std::string("/usr/share/terminfo/") + entry))
      GTEST_SKIP() << "no terminfo entry " << entry << " (Debian's ncurses-base has it)";
  static const std::regex kErase("\x1b\\[[0-9]*[KX]");
  for (auto [term, erases] : {std::pair{"screen", false}, std::pair{"xterm-256color", true}}) {
    DemoFolder folder;
    PtyTerminal t(ProgramPath("veltram"), folder.path(),
                  StandardEnvironment({{"TERM", term}, {"TERMINFO", std::nullopt}, {"TERMINFO_DIRS", std::nullopt}}));
    ASSERT_TRUE(t.WaitForText(20, 22, "5) SALIDA DEL SISTEMA")) << t.Dump();
    // The first screen comes after a clear; what follows changes part of it.
    size_t drawn = t.Received().size();
    t.TypeText("3");
    t.Type(kEnter);
    ASSERT_TRUE(t.WaitFor([&] { return t.Text(17, 21).starts_with("(9).- REGRESAR A MENU PRINCIPAL"); })) << t.Dump();
    t.TypeText("1");
    t.Type(kEnter);
    ASSERT_TRUE(t.WaitFor([&] { return t.Text(16, 29).starts_with("(19).-  FINAL DE CAPTURA"); })) << t.Dump();
    std::string after = t.Received().substr(drawn);
    EXPECT_EQ(std::regex_search(after, kErase), erases) << term << ": " << t.Dump();
  }
}

TEST_F(VeltramRun, TerminationSignalGivesTheTerminalBackAndEndsAsThatSignal) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    if (signal != SIGTERM) SetUp();
    kill(t_->pid(), signal);
    EXPECT_TRUE(KilledBy(t_->WaitForExit(), signal)) << signal;
    ExpectRestored();
  }
}

TEST_F(VeltramRun, EverySignalThatWouldEndTheProgramGivesTheTerminalBackFirst) {
  const int signals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGRTMIN + 3};
  bool first = true;
  for (int signal : signals) {
    if (!first) SetUp();
    first = false;
    kill(t_->pid(), signal);
    EXPECT_TRUE(KilledBy(t_->WaitForExit(), signal)) << signal;
    ExpectRestored();
  }
}

TEST_F(VeltramRun, CrashGivesTheTerminalBackAndStillEndsAsACrash) {
  for (int signal : {SIGSEGV, SIGABRT}) {
    if (signal != SIGSEGV) SetUp();
    kill(t_->pid(), signal);
    EXPECT_TRUE(KilledBy(t_->WaitForExit(), signal)) << signal;
    ExpectRestored();
  }
}

TEST_F(VeltramRun, HangUpEndsTheProgram) {
  t_->HangUp();
  EXPECT_TRUE(KilledBy(t_->WaitForExit(), SIGHUP));
}

TEST_F(VeltramRun, SmallTerminalAsksToEnlargeHoldsKeysAndRedrawsWhenLargeAgain) {
  PtyTerminal& t = *t_;
  t.Resize(24, 80);
  ASSERT_TRUE(t.WaitForText(1, 1, "Agrande la ventana: se necesitan 80x25 y mide 80x24.")) << t.Dump();
  EXPECT_EQ(t.Text(20, 22, 21), std::string(21, ' ')) << "nothing of the screen is drawn clipped";
  t.TypeText("3");
  EXPECT_EQ(t.Text(14, 50, 1), " ") << "the key waits for the screen to be seen";
  t.Resize(30, 100);
  ASSERT_TRUE(t.WaitForText(20, 22, "5) SALIDA DEL SISTEMA")) << t.Dump();
  EXPECT_TRUE(t.WaitForText(14, 50, "3")) << "the held key, taken now" << t.Dump();
  EXPECT_TRUE(t.WaitForText(4, 49, "28-01-1996")) << t.Dump();
  EXPECT_EQ(t.Text(1, 75, 26), std::string(26, ' ')) << "the area past the screen stays blank";
  t.Type(kBackspace);
  EXPECT_TRUE(ExitedWith(Leave(), 0)) << t.Dump();
}

TEST_F(VeltramRun, StopAndContinueRedrawsTheScreen) {
  PtyTerminal& t = *t_;
  kill(t.pid(), SIGTSTP);
  ASSERT_TRUE(t.WaitFor([&] { return !t.AlternateScreen() && t.Stopped(); })) << "the shell's screen while stopped";
  EXPECT_TRUE(t.CookedMode());
  kill(t.pid(), SIGCONT);
  ASSERT_TRUE(t.WaitFor([&] { return t.AlternateScreen() && t.Text(20, 22, 21) == "5) SALIDA DEL SISTEMA"; }))
      << t.Dump();
  EXPECT_FALSE(t.CookedMode());
  EXPECT_TRUE(ExitedWith(Leave(), 0)) << t.Dump();
}

// The abnormal-termination screen stays until a key; the key ends the
// program with status 1, the terminal given back, and the code and the
// statement the screen showed left on standard error. Keys typed ahead of
// the screen do not end it; Ctrl+C typed there is a key like any other.
TEST(TerminalRun, TerminationScreenEndsOnAKeyAndLeavesItsLineOnStandardError) {
  for (std::string_view key : {std::string_view("S"), std::string_view("\x03")}) {
    DemoFolder folder;
    std::filesystem::create_directory(folder.File("MOV.REI"));  // a work file that cannot be opened
    PtyTerminal t(ProgramPath("peldrano"), folder.path(), StandardEnvironment());
    // The folder is refused three times, each time after a key; the fourth
    // refusal asks for a key on its error line, then the termination screen comes.
    ASSERT_TRUE(t.WaitFor([&] { return t.Text(23, 1).find("ARCHIVO RECHAZADO") != std::string::npos; })) << t.Dump();
    t.Type("xxx");
    ASSERT_TRUE(t.WaitFor([&] { return t.Text(23, 1).find("TERMINACION ANORMAL") != std::string::npos; })) << t.Dump();
    t.Type("\rx");  // the row's key and one more typed ahead, in one write
    ASSERT_TRUE(t.WaitForText(22, 25, "OPRIMA UNA TECLA PARA TERMINAR.")) << t.Dump();
    t.WaitFor([] { return false; }, 300ms);
    EXPECT_TRUE(t.Highlighted(22, 25));
    std::string statement = t.Text(18, 47, 5), code = t.Text(16, 48, 4);
    code.erase(0, code.find_first_not_of(' '));
    EXPECT_TRUE(t.Running()) << "the screen waits for its key";
    t.Type(key);
    std::optional<int> status = t.WaitForExit();
    EXPECT_TRUE(ExitedWith(status, 1)) << t.Dump();
    EXPECT_FALSE(t.AlternateScreen());
    EXPECT_TRUE(t.CookedMode());
    std::string line = "peldrano: TERMINACION ANORMAL en LINEA " + statement + " con CODIGO " + code + "\r\n";
    size_t leftScreen = t.Received().rfind("\x1b[?1049l");
    ASSERT_NE(leftScreen, std::string::npos);
    EXPECT_NE(t.Received().find(line, leftScreen), std::string::npos) << t.Received().substr(leftScreen);
  }
}

}  // namespace
}  // namespace harness
