#include "platform/linux/ansi_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace platform {
namespace {

constexpr uint8_t kNormal = kNormalAttribute;
constexpr uint8_t kBright = kHighlightAttribute;

void Write(AnsiRenderer& r, int row, int column, std::string_view text, uint8_t attribute = kNormal) {
  for (char c : text) r.PutCell(row, column++, static_cast<uint8_t>(c), attribute);
}

// A renderer whose first repaint has gone out, with the cursor shown as an
// underline at (row, column): what it renders next is only what changes.
AnsiRenderer Waiting(int row, int column, bool linuxConsole = false) {
  AnsiRenderer r(linuxConsole);
  r.PlaceCursor(row, column);
  r.ShapeCursor({true, 6, 7});
  r.Render();
  return r;
}

// The same with the cursor hidden.
AnsiRenderer Settled() {
  AnsiRenderer r(false);
  r.Render();
  return r;
}

TEST(AnsiRenderer, FirstRenderClearsInTheNormalColourAndDrawsOnlyWhatIsNotBlank) {
  AnsiRenderer r(false);
  EXPECT_EQ(r.Render(), "\x1b[?25l\x1b[0;37;40m\x1b[2J") << "a blank screen is the clear alone";
  EXPECT_EQ(r.Render(), "") << "nothing changed since";

  AnsiRenderer s(false);
  Write(s, 1, 6, "PEL", kBright);
  Write(s, 1, 25, "MENU");
  Write(s, 2, 1, "A B  C");
  Write(s, 25, 80, "Z");
  EXPECT_EQ(s.Render(),
            "\x1b[?25l\x1b[0;37;40m\x1b[2J"
            "\x1b[1;6H\x1b[1;97mPEL"  // blanks before the text are not sent
            "\x1b[25G\x1b[22;37mMENU"  // a move across the blanks between
            "\x1b[2HA B  C"           // blanks written where a move is no shorter
            "\x1b[25;80HZ");
}

// From (6,50), where a typed character has left the cursor, to each place:
// the shortest of an absolute move and the relative ones.
TEST(AnsiRenderer, CursorMovesByTheShortestForm) {
  const struct {
    int row, column;
    std::string_view bytes;
  } cases[] = {
      {6, 50, ""},
      {6, 49, "\b"},             // a cursor-left in a field
      {6, 47, "\b\b\b"},
      {6, 46, "\x1b[4D"},
      {6, 3, "\x1b[3G"},
      {6, 1, "\r"},
      {6, 51, "\x1b[C"},
      {6, 60, "\x1b[60G"},
      {7, 50, "\x1b[B"},
      {5, 49, "\x1b[A\b"},
      {8, 49, "\x1b[2B\b"},
      {12, 1, "\x1b[12H"},      // as short as down and back: the absolute form
      {20, 58, "\x1b[20;58H"},
      {1, 1, "\x1b[H"},
  };
  for (const auto& c : cases) {
    AnsiRenderer r = Waiting(6, 50);
    r.PlaceCursor(c.row, c.column);
    EXPECT_EQ(r.Render(), c.bytes) << c.row << "," << c.column;
  }
}

TEST(AnsiRenderer, TypingInAFieldSendsLittleMoreThanWhatIsTyped) {
  AnsiRenderer r = Waiting(7, 46);
  r.PutCell(7, 46, 'G', kNormal);
  r.PlaceCursor(7, 47);
  EXPECT_EQ(r.Render(), "G") << "a character where the cursor stands, which moves on by itself";
  r.PutCell(7, 47, 164, kNormal);
  r.PlaceCursor(7, 48);
  EXPECT_EQ(r.Render(), "ñ");
  Write(r, 7, 48, "MEZ");
  r.PlaceCursor(7, 51);
  r.Render();

  // Insert mode in the middle: the rest of the field shifts, the cursor comes back.
  r.PlaceCursor(7, 48);
  EXPECT_EQ(r.Render(), "\b\b\b");
  Write(r, 7, 48, "XMEZ");
  r.PlaceCursor(7, 49);
  EXPECT_EQ(r.Render(), "XMEZ\b\b\b");
  // Overwrite mode, a block cursor.
  r.ShapeCursor({true, 0, 7});
  EXPECT_EQ(r.Render(), "\x1b[2 q");
  r.PutCell(7, 49, 'O', kNormal);
  r.PlaceCursor(7, 50);
  EXPECT_EQ(r.Render(), "O");
  // Backspace at the end of the text: the last cell blanked.
  r.PlaceCursor(7, 52);
  r.Render();
  r.PutCell(7, 51, ' ', kNormal);
  r.PlaceCursor(7, 51);
  EXPECT_EQ(r.Render(), "\b \b");
}

// Between two changed cells of a row the cursor moves, or the cells in
// between are written again, whichever is shorter.
TEST(AnsiRenderer, GapsAreMovedOverOrWrittenAgainWhicheverIsShorter) {
  const struct {
    std::string_view before, after, bytes;
  } cases[] = {
      {"ABCDEFGHIJ", "XBCDEFGHIJ", "\x1b[10GX"},
      {"ABCDEFGHIJ", "XBZDEFGHIJ", "\x1b[10GXBZ"},
      {"ABCDEFGHIJ", "XBCDZFGHIJ", "\x1b[10GXBCDZ"},
      {"ABCDEFGHIJ", "XBCDEZGHIJ", "\x1b[10GX\x1b[4CZ"},
      {"ABCDEFGHIJ", "XBCDEFGHIZ", "\x1b[10GX\x1b[8CZ"},
  };
  for (const auto& c : cases) {
    AnsiRenderer r = Settled();
    Write(r, 3, 10, c.before);
    r.Render();
    Write(r, 3, 10, c.after);
    EXPECT_EQ(r.Render(), c.bytes) << c.after;
  }
  // A gap in the other colour would cost a colour change each way: a move.
  AnsiRenderer r = Settled();
  Write(r, 3, 10, "A");
  Write(r, 3, 11, "B", kBright);
  Write(r, 3, 12, "C");
  r.Render();
  Write(r, 3, 10, "X");
  Write(r, 3, 12, "Z");
  EXPECT_EQ(r.Render(), "\b\b\bX\x1b[CZ");
}

TEST(AnsiRenderer, BlankRowEndsAreErasedWhereThatIsShorter) {
  const std::string_view kHint = " ANOTAR :  Registro Patronal asignado por el ZEVO , 0 para MENU DE OPCIONES ";
  AnsiRenderer r = Settled();
  Write(r, 17, 3, kHint);
  Write(r, 20, 11, "ERROR :  No existe la Opcion seleccionada, anote nuevamente.", kBright);
  r.Render();

  Write(r, 17, 1, std::string(80, ' '));
  Write(r, 20, 1, std::string(80, ' '));
  EXPECT_EQ(r.Render(), "\x1b[17;4H\x1b[22;37m\x1b[K\x1b[20;11H\x1b[K")
      << "the erase blanks in the colour in force: the normal one first";

  Write(r, 17, 3, "ANOTAR");
  r.Render();
  Write(r, 17, 8, " ");
  EXPECT_EQ(r.Render(), "\b ") << "one space is shorter than an erase";
  Write(r, 17, 3, "ANOTAR Y");
  r.Render();
  Write(r, 17, 5, "ERR     ");
  EXPECT_EQ(r.Render(), "\x1b[5GERR\x1b[K") << "text, then the rest erased";
}

TEST(AnsiRenderer, BlankRunsInsideARowAreErasedWhereThatIsShorter) {
  const struct {
    std::string_view before, after, bytes;
  } cases[] = {
      // A label of the next screen where a longer one stood.
      {"NUMERO DE REGISTRO PATRONAL :[", "            APELLIDO PATERNO  :[", "\x1b[10G\x1b[12X\x1b[22GAPELLIDO PATERNO  :["},
      // Seven blanks: as spaces they cost less than an erase and a move.
      {"NUMERO DE REGISTRO PATRONAL :[", "NUMERO        REGISTRO PATRONAL :[", "\x1b[17G       REGISTRO PATRONAL :["},
      // What follows the blanks is already right: the erase alone.
      {"NUMERO DE REGISTRO PATRONAL :[", "NUMERO                    L :[", "\x1b[17G\x1b[19X"},
  };
  for (const auto& c : cases) {
    AnsiRenderer r = Settled();
    Write(r, 7, 10, c.before);
    r.Render();
    Write(r, 7, 10, c.after);
    EXPECT_EQ(r.Render(), c.bytes) << c.after;
  }
}

// A terminal without background-colour erase (GNU screen without `defbce on`)
// erases in its own default colours: where the others get an erase, it gets
// spaces in the normal colour.
TEST(AnsiRenderer, WithoutBackgroundColourEraseBlanksAreWrittenAsSpaces) {
  const std::string kSpaces80(80, ' ');
  const struct {
    const char* what;
    std::string_view before, after;  // row 7 from column 10, in the normal colour
    std::string_view erasing, spaced;
  } cases[] = {
      {"a row end blanked", "ANOTAR Y", "ERR     ", "\x1b[8DERR\x1b[K", "\x1b[8DERR     "},
      {"a whole row blanked", "NUMERO DE REGISTRO PATRONAL :[", "", "\x1b[10G\x1b[K",
       "\x1b[10G                              "},
      {"a run inside a row", "NUMERO DE REGISTRO PATRONAL :[", "NUMERO                    L :[", "\x1b[17G\x1b[19X",
       "\x1b[17G                   "},
      {"a label where a longer one stood", "NUMERO DE REGISTRO PATRONAL :[", "            APELLIDO PATERNO  :[",
       "\x1b[10G\x1b[12X\x1b[22GAPELLIDO PATERNO  :[", "\x1b[10G            APELLIDO PATERNO  :["},
  };
  for (const auto& c : cases) {
    for (bool bce : {true, false}) {
      AnsiRenderer r(false, bce);
      r.Render();
      Write(r, 7, 10, c.before);
      r.Render();
      Write(r, 7, 10, std::string(c.before.size(), ' '));
      Write(r, 7, 10, c.after);
      EXPECT_EQ(r.Render(), bce ? c.erasing : c.spaced) << c.what << (bce ? "" : ", without erase");
    }
  }

  // The first screen: the clear leaves the terminal's own colours, so every
  // cell is written, blanks too, row by row.
  AnsiRenderer r(false, false);
  Write(r, 1, 6, "PEL", kBright);
  std::string expected = "\x1b[?25l\x1b[0;37;40m\x1b[2J\x1b[H     \x1b[1;97mPEL\x1b[22;37m" + kSpaces80.substr(8);
  for (int row = 2; row <= kRows; ++row) expected += "\x1b[" + std::to_string(row) + "H" + kSpaces80;
  EXPECT_EQ(r.Render(), expected);
}

TEST(AnsiRenderer, ColoursChangeOnlyWhereTheCellsChangeColourAndByTheShortForm) {
  AnsiRenderer r = Settled();
  Write(r, 5, 27, " MENU PRINCIPAL DE OPCIONES ", kBright);
  Write(r, 5, 55, "x");
  EXPECT_EQ(r.Render(), "\x1b[5;27H\x1b[1;97m MENU PRINCIPAL DE OPCIONES \x1b[22;37mx");
  r.PutCell(22, 11, 'E', kBright);
  EXPECT_EQ(r.Render(), "\x1b[22;11H\x1b[1;97mE");
  r.PutCell(22, 11, 'E', kNormal);  // same byte, other colour: a change
  EXPECT_EQ(r.Render(), "\b\x1b[22;37mE");
}

TEST(AnsiRenderer, EveryByteIsDrawnAsItsGlyphNeverAsAControlCode) {
  AnsiRenderer r = Settled();
  const uint8_t bytes[] = {201, 205, 187, 186, 176, 164, 165, 160, 130, 27, 7, 13, 10, 8, 0, 127, 255};
  int column = 1;
  for (uint8_t b : bytes) r.PutCell(2, column++, b, kNormal);
  EXPECT_EQ(r.Render(), "\x1b[2H╔═╗║░ñÑáé←•♪◙◘ ⌂\u00a0");
}

// After a cell in column 80 terminals disagree on where the cursor is (some
// wrap at once, some when the next character comes): the next move is absolute.
TEST(AnsiRenderer, AfterTheLastColumnTheNextMoveIsAbsolute) {
  AnsiRenderer r = Settled();
  Write(r, 5, 79, "AB");
  Write(r, 6, 1, "C");
  EXPECT_EQ(r.Render(), "\x1b[5;79HAB\x1b[6HC");
  r.PlaceCursor(5, 80);
  r.ShapeCursor({true, 6, 7});
  r.PutCell(5, 80, 'D', kNormal);
  EXPECT_EQ(r.Render(), "\x1b[5;80HD\x1b[5;80H\x1b[4 q\x1b[?25h");
}

TEST(AnsiRenderer, CursorShapesAndVisibilitySentOnlyWhenTheyChange) {
  AnsiRenderer r = Settled();
  r.PlaceCursor(6, 46);
  r.ShapeCursor({true, 6, 7});  // insert
  EXPECT_EQ(r.Render(), "\x1b[6;46H\x1b[4 q\x1b[?25h");
  r.ShapeCursor({true, 0, 7});  // overwrite
  EXPECT_EQ(r.Render(), "\x1b[2 q");
  r.ShapeCursor({true, 0, 7});
  EXPECT_EQ(r.Render(), "");
  r.ShapeCursor({true, 7, 9});  // entry: an underline too
  EXPECT_EQ(r.Render(), "\x1b[4 q");
  r.ShapeCursor({true, 6, 7});
  EXPECT_EQ(r.Render(), "") << "insert and entry look alike";
  r.ShapeCursor({false, 6, 7});
  EXPECT_EQ(r.Render(), "\x1b[?25l");
  r.PlaceCursor(8, 46);
  EXPECT_EQ(r.Render(), "") << "a hidden cursor is not moved";
  r.ShapeCursor({true, 7, 9});
  EXPECT_EQ(r.Render(), "\x1b[2B\x1b[?25h");
}

TEST(AnsiRenderer, LinuxConsoleGetsItsOwnCursorSizes) {
  AnsiRenderer r(true);
  r.Render();
  r.PlaceCursor(20, 58);
  r.ShapeCursor({true, 7, 9});
  EXPECT_EQ(r.Render(), "\x1b[20;58H\x1b[?2c\x1b[?25h");
  r.ShapeCursor({true, 0, 7});
  EXPECT_EQ(r.Render(), "\x1b[?8c");
}

TEST(AnsiRenderer, VisibleCursorIsHiddenOnlyWhileCellsAwayFromItsRowChange) {
  AnsiRenderer r = Waiting(6, 46);
  r.PutCell(6, 46, '1', kNormal);
  r.PutCell(6, 60, '2', kNormal);
  r.PlaceCursor(6, 47);
  EXPECT_EQ(r.Render(), "1\x1b[60G2\x1b[47G") << "its own row: it stays shown";

  // A hint and an error line elsewhere, the cursor back in the field: hidden
  // meanwhile, and the colour left normal for what is typed next.
  Write(r, 18, 10, "ANOTAR", kBright);
  EXPECT_EQ(r.Render(), "\x1b[?25l\x1b[18;10H\x1b[1;97mANOTAR\x1b[6;47H\x1b[22;37m\x1b[?25h");
}

TEST(AnsiRenderer, ANewScreenIsDrawnAfterAClearWhenThatIsShorter) {
  AnsiRenderer r = Settled();
  for (int row = 1; row <= kRows; ++row) Write(r, row, 1, std::string(80, 'x'));
  r.Render();
  for (int row = 1; row <= kRows; ++row) Write(r, row, 1, std::string(80, ' '));
  Write(r, 4, 25, " DATOS GENERALES DE LA EMPRESA: ", kBright);
  EXPECT_EQ(r.Render(), "\x1b[2J\x1b[4;25H\x1b[1;97m DATOS GENERALES DE LA EMPRESA: ");
  Write(r, 4, 25, std::string(32, ' '));
  EXPECT_EQ(r.Render(), "\x1b[25G\x1b[22;37m\x1b[K") << "few changes: no clear";
}

TEST(AnsiRenderer, BellsGoOutLastOneEach) {
  AnsiRenderer r = Settled();
  r.Bell();
  r.PutCell(20, 22, 'S', kNormal);
  r.Bell();
  EXPECT_EQ(r.Render(), "\x1b[20;22HS\a\a");
  EXPECT_EQ(r.Render(), "");
  r.Bell();
  EXPECT_EQ(r.TakeBells(), 1);
  EXPECT_EQ(r.Render(), "") << "bells taken by the caller are not rung again";
}

TEST(AnsiRenderer, InvalidateRepaintsCellsColoursAndCursorFromTheBuffer) {
  AnsiRenderer r = Waiting(20, 58);
  r.PutCell(1, 6, 'P', kBright);
  r.PutCell(1, 7, 'E', kNormal);
  r.Render();
  r.Invalidate();
  EXPECT_EQ(r.Render(), "\x1b[?25l\x1b[0;37;40m\x1b[2J\x1b[1;6H\x1b[1;97mP\x1b[22;37mE\x1b[20;58H\x1b[4 q\x1b[?25h")
      << "no relative move from a place that is not known";
}

TEST(AnsiRenderer, CursorPlacesOffTheScreenAreHeldAtItsEdge) {
  AnsiRenderer r = Settled();
  r.PlaceCursor(26, 81);
  r.ShapeCursor({true, 6, 7});
  EXPECT_EQ(r.Render(), "\x1b[25;80H\x1b[4 q\x1b[?25h");
  r.PutCell(0, 1, 'X', kNormal);
  r.PutCell(26, 1, 'X', kNormal);
  r.PutCell(1, 81, 'X', kNormal);
  EXPECT_EQ(r.Render(), "");
}

}  // namespace
}  // namespace platform
