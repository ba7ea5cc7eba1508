/*
 * Runs the menu on a virtual machine fed with typed keys, then checks the screen, the tone, the
 * pauses and the program started. A test gives the machine all its keys before the console is
 * built on its screen and keyboard and RunLauncher is called. ProgramEnded takes the place of the
 * process ending, so a test either expects that exception or checks the returned 0 or 1.
 */
#include "launcher/launcher.h"

#include <gtest/gtest.h>

#include "platform/virtual/virtual_machine.h"

namespace launcher {
namespace {

using platform::Keys;
using platform::ProgramEnded;
using platform::VirtualMachine;

// Gives the name carried by the ProgramEnded exception, or an empty string when RunLauncher
// returns normally. An ending of another kind than a start fails the check but still gives its
// name.
std::string StartedBy(const char* keys) {
  VirtualMachine vm(Keys(keys));
  console::Console con(vm.screen, vm.keyboard);
  try {
    RunLauncher(vm.machine, con);
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.how, ProgramEnded::How::kStarted) << ended.what();
    return ended.program;
  }
  return "";
}

TEST(Launcher, BannerAndMenuStandAtTheirPlaces) {
  // With no keys to read, the run ends at the first question, which leaves the finished menu on
  // the screen to be examined.
  VirtualMachine vm(Keys(""), {7, 3, 1996});
  console::Console con(vm.screen, vm.keyboard);
  EXPECT_THROW(RunLauncher(vm.machine, con), ProgramEnded);
  const auto& s = vm.screen;
  EXPECT_EQ(s.Text(2, 58, 8), "VER. 2.8");
  EXPECT_EQ(s.Text(4, 23, 7), "VELTRAM");
  EXPECT_EQ(s.Text(4, 49, 10), "07-03-1996");
  EXPECT_EQ(s.Text(5, 39, 4), "ZEVO");  // four letters centred in columns 21 to 60
  EXPECT_EQ(s.Text(11, 30, 20), "   MENU PRINCIPAL   ");
  EXPECT_EQ(s.Text(14, 22, 28), "ELIJA LA OPCION QUE DESEA:  ");
  EXPECT_EQ(s.Text(16, 22, 32), "1) INFORMACION OPERATIVA (ZIZOD)");
  EXPECT_EQ(s.Text(17, 22, 38), "2) MODIFICACION DE SALARIOS (TORVELIS)");
  EXPECT_EQ(s.Text(18, 22, 24), "3) REINGRESOS (PELDRANO)");
  EXPECT_EQ(s.Text(19, 22, 33), "4) BAJAS DE ASEGURADOS (CUSTAVEN)");
  EXPECT_EQ(s.Text(20, 22, 21), "5) SALIDA DEL SISTEMA");
  // Frames: corners, edges, and nothing of them over a text.
  EXPECT_EQ(s.Text(1, 6, 3), "\xC9\xCD\xCD");
  EXPECT_EQ(s.Text(1, 74, 1), "\xBB");
  EXPECT_EQ(s.Text(23, 6, 1), "\xC8");
  EXPECT_EQ(s.Text(23, 74, 1), "\xBC");
  EXPECT_EQ(s.Text(12, 6, 1), "\xBA");
  // The inner frames run from (3, 20) to (9, 61) and from (13, 18) to (21, 63).
  EXPECT_EQ(s.Text(3, 20, 1), "\xC9");
  EXPECT_EQ(s.Text(9, 61, 1), "\xBC");
  EXPECT_EQ(s.Text(13, 18, 1), "\xC9");
  EXPECT_EQ(s.Text(21, 63, 1), "\xBC");
  EXPECT_EQ(s.Text(17, 63, 1), "\xBA");
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(s.Attr(row, column), platform::kNormalAttribute);
  // The prompt starts in column 22 and takes 28 columns, so the answer is typed from column 50.
  EXPECT_EQ(s.CursorRow(), 14);
  EXPECT_EQ(s.CursorColumn(), 50);
  EXPECT_TRUE(s.Cursor().visible);
}

TEST(Launcher, OrganisationLinesAreCentredWithTheOddColumnOnTheRight) {
  EXPECT_EQ(CentredColumn(40), 21);
  EXPECT_EQ(CentredColumn(4), 39);   // 18 free columns left, 18 right
  // 40 - 5 leaves 35 free columns; half of that, rounded down, is 17, and 21 + 17 = 38.
  EXPECT_EQ(CentredColumn(5), 38);   // 17 left, 18 right
}

TEST(Launcher, EachOptionStartsItsProgram) {
  EXPECT_EQ(StartedBy("1\r"), "ZIZOD");
  EXPECT_EQ(StartedBy("2\r"), "TORVELIS");
  EXPECT_EQ(StartedBy("3\r"), "PELDRANO");
  EXPECT_EQ(StartedBy("4\r"), "CUSTAVEN");
  // Blanks around the digit do not matter.
  EXPECT_EQ(StartedBy(" 3 \r"), "PELDRANO");
}

TEST(Launcher, AnUndefinedOptionSoundsTheToneBlinksElevenTimesAndAsksAgain) {
  // The whole field must match: "12" and "3," are refused although they begin with a valid digit,
  // and so is an empty answer.
  for (const char* typed : {"6\r", "0\r", "12\r", "\r", "3,\r"}) {
    // The 5 that follows lets the menu return once it has asked again.
    VirtualMachine vm(Keys(typed) + Keys("5\r"));
    console::Console con(vm.screen, vm.keyboard);
    EXPECT_EQ(RunLauncher(vm.machine, con), 0) << typed;
    ASSERT_EQ(vm.speaker.tones.size(), 1u) << typed;
    EXPECT_EQ(vm.speaker.tones[0], (std::pair<int, int>{100, 5}));
    EXPECT_EQ(vm.clock.pausedMilliseconds, 11 * (250 + 100));
  }
}

TEST(Launcher, TheWarningIsErasedAndTheOptionFieldClearedBeforeAskingAgain) {
  // No valid option follows, so the run ends at the second question with the screen as the
  // operator would find it.
  VirtualMachine vm(Keys("77\r"));
  console::Console con(vm.screen, vm.keyboard);
  EXPECT_THROW(RunLauncher(vm.machine, con), ProgramEnded);
  EXPECT_EQ(vm.screen.Text(14, 50, 10), std::string(10, ' '));
  EXPECT_EQ(vm.screen.Text(23, 16, 50), std::string(50, ' '));
  EXPECT_EQ(vm.screen.CursorColumn(), 50);
}

TEST(Launcher, OptionFiveLeavesAClearScreen) {
  VirtualMachine vm(Keys("5\r"));
  console::Console con(vm.screen, vm.keyboard);
  EXPECT_EQ(RunLauncher(vm.machine, con), 0);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(vm.screen.Text(row, 1), std::string(80, ' ')) << row;
}

TEST(Launcher, AProgramThatCannotStartIsReported) {
  // The "x" answers the wait after the report; RunLauncher returns 1 only after that key.
  VirtualMachine vm(Keys("3\r") + Keys("x"));
  vm.programs.failStartWith = 91;
  console::Console con(vm.screen, vm.keyboard);
  EXPECT_EQ(RunLauncher(vm.machine, con), 1);
  EXPECT_NE(vm.screen.Text(23, 1).find("NO SE PUDO INICIAR PELDRANO (CODIGO 91)"), std::string::npos) << vm.screen.Dump();
}

}  // namespace
}  // namespace launcher
