#include "console/console.h"

#include <gtest/gtest.h>

#include "platform/test_cp437.h"
#include "platform/virtual/virtual_machine.h"

namespace console {
namespace {

using platform::VirtualMachine;

TEST(ConsoleWrite, TextReachingColumn80GoesOnAtColumn1OfTheNextRow) {
  VirtualMachine vm;
  Console con(vm.screen, vm.keyboard);
  con.MoveCursor(3, 78);
  con.Write("ABCDE");
  EXPECT_EQ(vm.screen.Text(3, 78, 3), "ABC");
  EXPECT_EQ(vm.screen.Text(4, 1, 2), "DE");
  EXPECT_EQ(con.Row(), 4);
  EXPECT_EQ(con.Column(), 3);
}

TEST(ConsoleWrite, EightySpacesFromColumn1LeaveTheCursorOnTheNextRow) {
  VirtualMachine vm;
  Console con(vm.screen, vm.keyboard);
  ClearRow(con, 20);
  EXPECT_EQ(con.Row(), 21);
  EXPECT_EQ(con.Column(), 1);
}

TEST(ConsoleWrite, TheLastRowDoesNotScroll) {
  VirtualMachine vm;
  Console con(vm.screen, vm.keyboard);
  con.MoveCursor(1, 1);
  con.Write("TOP");
  con.MoveCursor(25, 79);
  con.Write("XYZ");
  EXPECT_EQ(vm.screen.Text(25, 79, 2), "XY");
  EXPECT_EQ(vm.screen.Text(25, 1, 1), "Z");
  EXPECT_EQ(vm.screen.Text(1, 1, 3), "TOP");
}

TEST(ConsoleWrite, LineBreakGoesToColumn1OfTheNextRow) {
  VirtualMachine vm;
  Console con(vm.screen, vm.keyboard);
  con.MoveCursor(5, 30);
  con.WriteLine("HOLA");
  EXPECT_EQ(con.Row(), 6);
  EXPECT_EQ(con.Column(), 1);
}

TEST(ConsoleWrite, ByteSevenBeepsAndTakesNoCell) {
  VirtualMachine vm;
  Console con(vm.screen, vm.keyboard);
  con.MoveCursor(2, 10);
  con.Write("A\aB");
  EXPECT_EQ(vm.screen.Text(2, 10, 2), "AB");
  EXPECT_EQ(vm.screen.bells, 1);
}

TEST(ConsoleMove, ALeftOutCoordinateStaysAsItWas) {
  VirtualMachine vm;
  Console con(vm.screen, vm.keyboard);
  con.MoveCursor(7, 12);
  con.MoveCursor(0, 40);
  EXPECT_EQ(con.Row(), 7);
  EXPECT_EQ(con.Column(), 40);
  con.MoveCursor(9, 0);
  EXPECT_EQ(con.Row(), 9);
  EXPECT_EQ(con.Column(), 40);
  EXPECT_EQ(vm.screen.CursorRow(), 9);
  EXPECT_EQ(vm.screen.CursorColumn(), 40);
}

TEST(ConsoleClear, BlanksEverythingAndHomesTheCursor) {
  VirtualMachine vm;
  Console con(vm.screen, vm.keyboard);
  WriteAt(con, 12, 12, "TEXTO");
  con.Clear();
  EXPECT_EQ(vm.screen.Text(12, 1), std::string(80, ' '));
  EXPECT_EQ(con.Row(), 1);
  EXPECT_EQ(con.Column(), 1);
}

TEST(ShowMessage, HighlightsTheTextAndRestoresTheNormalColour) {
  VirtualMachine vm;
  Console con(vm.screen, vm.keyboard);
  ShowMessage(con, 20, 15, "ERROR :Campo");
  WriteAt(con, 21, 1, "X");
  EXPECT_EQ(vm.screen.Attr(20, 15), platform::kHighlightAttribute);
  EXPECT_EQ(vm.screen.Attr(20, 26), platform::kHighlightAttribute);
  EXPECT_EQ(vm.screen.Attr(21, 1), platform::kNormalAttribute);
  EXPECT_EQ(con.Attribute(), platform::kNormalAttribute);
}

TEST(ShowMessage, InlineFormKeepsTheCursorAfterTheText) {
  VirtualMachine vm;
  Console con(vm.screen, vm.keyboard);
  ShowMessageInline(con, 18, 15, "ANOTAR");
  EXPECT_EQ(con.Row(), 18);
  EXPECT_EQ(con.Column(), 21);
  EXPECT_EQ(con.Attribute(), platform::kNormalAttribute);
}

TEST(ClearMessageRows, BlanksRows18To21Only) {
  VirtualMachine vm;
  Console con(vm.screen, vm.keyboard);
  for (int row = 17; row <= 22; ++row) WriteAt(con, row, 1, "LINEA");
  ClearMessageRows(con);
  EXPECT_EQ(vm.screen.Text(17, 1, 5), "LINEA");
  for (int row = 18; row <= 21; ++row) EXPECT_EQ(vm.screen.Text(row, 1, 5), "     ") << row;
  EXPECT_EQ(vm.screen.Text(22, 1, 5), "LINEA");
}

TEST(ConsoleCursor, ShowAndHideKeepTheShape) {
  VirtualMachine vm;
  Console con(vm.screen, vm.keyboard);
  con.ShowCursor(kOverwriteFirstLine, kOverwriteLastLine);
  con.HideCursor();
  EXPECT_EQ(vm.screen.Cursor(), (platform::CursorShape{false, 0, 7}));
  con.ShowCursor();
  EXPECT_EQ(vm.screen.Cursor(), (platform::CursorShape{true, 0, 7}));
}

TEST(Cp437Literals, AccentedTextsBecomeTheirCodePageBytes) {
  EXPECT_EQ(Cp437("Número Vacío Año ░ ñÑ"), "N\xA3mero Vac\xA1o A\xA4o \xB0 \xA4\xA5");
  EXPECT_EQ(platform::Cp437ToUtf8("\xC9\xCD\xBB"), "╔═╗");
}

}  // namespace
}  // namespace console
