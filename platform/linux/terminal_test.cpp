#include "platform/linux/terminal.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

constexpr uint8_t kNormal = kNormalAttribute;
constexpr uint8_t kBright = kHighlightAttribute;

// A renderer whose first full repaint has already gone out: what it renders
// next is only what changes.
AnsiRenderer Settled(bool linuxConsole = false) {
  AnsiRenderer renderer(linuxConsole);
  renderer.Render();
  return renderer;
}

TEST(AnsiRenderer, FirstRenderClearsAndDrawsEveryCellInTheNormalColour) {
  AnsiRenderer renderer(false);
  std::string out = renderer.Render();
  EXPECT_EQ(out.substr(0, 20), "\x1b[0;37;40m\x1b[2J\x1b[?25l");
  EXPECT_EQ(out.substr(20, 6 + 80), "\x1b[1;1H" + std::string(80, ' '));
  EXPECT_NE(out.find("\x1b[25;1H" + std::string(80, ' ')), std::string::npos);
  // Colour, clear, hidden cursor, 25 cursor moves (rows 1-9 take 6 bytes, 10-25
  // take 7) and 2000 spaces.
  EXPECT_EQ(out.size(), 10u + 4 + 6 + 9 * 6 + 16 * 7 + 2000);
  EXPECT_EQ(renderer.Render(), "") << "nothing changed since";
}

TEST(AnsiRenderer, SendsOnlyChangedCellsEachRunAfterACursorMove) {
  AnsiRenderer renderer = Settled();
  renderer.PutCell(6, 46, '7', kNormal);
  EXPECT_EQ(renderer.Render(), "\x1b[6;46H7");

  renderer.PutCell(3, 10, 'A', kNormal);
  renderer.PutCell(3, 11, 'B', kNormal);
  renderer.PutCell(3, 20, 'C', kNormal);
  renderer.PutCell(25, 80, 'Z', kNormal);
  EXPECT_EQ(renderer.Render(), "\x1b[3;10HAB\x1b[3;20HC\x1b[25;80HZ");

  renderer.PutCell(3, 10, 'A', kNormal);  // the same as on the terminal
  renderer.PutCell(4, 1, 'X', kNormal);
  renderer.PutCell(4, 1, ' ', kNormal);  // changed and changed back before the flush
  EXPECT_EQ(renderer.Render(), "");
}

TEST(AnsiRenderer, TwoColoursExactlyAndOnlyWhenTheyChange) {
  AnsiRenderer renderer = Settled();
  renderer.PutCell(5, 27, ' ', kBright);
  renderer.PutCell(5, 28, 'M', kBright);
  renderer.PutCell(5, 29, 'x', kNormal);
  renderer.PutCell(5, 31, 'y', kNormal);
  EXPECT_EQ(renderer.Render(), "\x1b[5;27H\x1b[0;1;97;40m M\x1b[0;37;40mx\x1b[5;31Hy");
  renderer.PutCell(22, 11, 'E', kBright);
  EXPECT_EQ(renderer.Render(), "\x1b[22;11H\x1b[0;1;97;40mE");
  renderer.PutCell(22, 11, 'E', kNormal);  // same byte, other colour: a change
  EXPECT_EQ(renderer.Render(), "\x1b[22;11H\x1b[0;37;40mE");
}

TEST(AnsiRenderer, EveryByteIsDrawnAsItsGlyphNeverAsAControlCode) {
  AnsiRenderer renderer = Settled();
  const uint8_t bytes[] = {201, 205, 187, 186, 176, 164, 165, 160, 130, 27, 7, 13, 10, 0, 127, 255};
  int column = 1;
  for (uint8_t b : bytes) renderer.PutCell(2, column++, b, kNormal);
  EXPECT_EQ(renderer.Render(), "\x1b[2;1H╔═╗║░ñÑáé←•♪◙ ⌂\u00a0");
}

TEST(AnsiRenderer, CursorShapesAndVisibilitySentOnlyWhenTheyChange) {
  AnsiRenderer renderer = Settled();
  renderer.PlaceCursor(6, 46);
  renderer.ShapeCursor({true, 6, 7});  // insert
  EXPECT_EQ(renderer.Render(), "\x1b[6;46H\x1b[4 q\x1b[?25h");
  renderer.ShapeCursor({true, 0, 7});  // overwrite
  EXPECT_EQ(renderer.Render(), "\x1b[2 q");
  renderer.ShapeCursor({true, 0, 7});
  EXPECT_EQ(renderer.Render(), "");
  renderer.ShapeCursor({true, 7, 9});  // entry: an underline too
  EXPECT_EQ(renderer.Render(), "\x1b[4 q");
  renderer.ShapeCursor({true, 6, 7});
  EXPECT_EQ(renderer.Render(), "") << "insert and entry look alike";
  renderer.PlaceCursor(6, 47);
  EXPECT_EQ(renderer.Render(), "\x1b[6;47H");
  renderer.ShapeCursor({false, 6, 7});
  EXPECT_EQ(renderer.Render(), "\x1b[?25l");
  renderer.PlaceCursor(7, 46);
  EXPECT_EQ(renderer.Render(), "") << "a hidden cursor is not moved";
  renderer.ShapeCursor({true, 7, 9});
  EXPECT_EQ(renderer.Render(), "\x1b[7;46H\x1b[?25h");
}

TEST(AnsiRenderer, LinuxConsoleGetsItsOwnCursorSizes) {
  AnsiRenderer renderer = Settled(true);
  renderer.PlaceCursor(20, 58);
  renderer.ShapeCursor({true, 7, 9});
  EXPECT_EQ(renderer.Render(), "\x1b[20;58H\x1b[?2c\x1b[?25h");
  renderer.ShapeCursor({true, 0, 7});
  EXPECT_EQ(renderer.Render(), "\x1b[?8c");
}

TEST(AnsiRenderer, VisibleCursorIsHiddenWhileCellsChangeThenPutBack) {
  AnsiRenderer renderer = Settled();
  renderer.PlaceCursor(6, 46);
  renderer.ShapeCursor({true, 6, 7});
  renderer.Render();
  renderer.PutCell(6, 46, '1', kNormal);
  renderer.PlaceCursor(6, 47);
  EXPECT_EQ(renderer.Render(), "\x1b[?25l\x1b[6;46H1\x1b[6;47H\x1b[?25h");
  renderer.PutCell(6, 47, '2', kNormal);
  EXPECT_EQ(renderer.Render(), "\x1b[?25l\x1b[6;47H2\x1b[6;47H\x1b[?25h")
      << "the cursor is placed again even where it was: drawing moved it";
}

TEST(AnsiRenderer, BellsGoOutLastOneEach) {
  AnsiRenderer renderer = Settled();
  renderer.Bell();
  renderer.PutCell(20, 22, 'S', kNormal);
  renderer.Bell();
  EXPECT_EQ(renderer.Render(), "\x1b[20;22HS\a\a");
  EXPECT_EQ(renderer.Render(), "");
  renderer.Bell();
  EXPECT_EQ(renderer.TakeBells(), 1);
  EXPECT_EQ(renderer.Render(), "") << "bells taken by the caller are not rung again";
}

TEST(AnsiRenderer, InvalidateRepaintsCellsColoursAndCursorFromTheBuffer) {
  AnsiRenderer renderer = Settled();
  renderer.PutCell(1, 6, 'P', kBright);
  renderer.PlaceCursor(20, 58);
  renderer.ShapeCursor({true, 7, 9});
  renderer.Render();
  renderer.Invalidate();
  std::string out = renderer.Render();
  EXPECT_EQ(out.substr(0, 20), "\x1b[0;37;40m\x1b[2J\x1b[?25l");
  EXPECT_NE(out.find("\x1b[1;1H     \x1b[0;1;97;40mP\x1b[0;37;40m "), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 19), "\x1b[20;58H\x1b[4 q\x1b[?25h");
}

TEST(AnsiRenderer, CursorPlacesOffTheScreenAreHeldAtItsEdge) {
  AnsiRenderer renderer = Settled();
  renderer.PlaceCursor(26, 81);
  renderer.ShapeCursor({true, 6, 7});
  EXPECT_EQ(renderer.Render(), "\x1b[25;80H\x1b[4 q\x1b[?25h");
  renderer.PutCell(0, 1, 'X', kNormal);
  renderer.PutCell(26, 1, 'X', kNormal);
  EXPECT_EQ(renderer.Render(), "");
}

TEST(EnlargeMessage, SaysHowBigTheTerminalIsAndWhatItNeeds) {
  EXPECT_EQ(EnlargeMessage(24, 80),
            "\x1b[0m\x1b[?25l\x1b[2J\x1b[1;1HAgrande la ventana: se necesitan 80x25 y mide 80x24.");
}

}  // namespace
}  // namespace platform
