// The renderer's short forms (relative moves, erases, skipped blanks, colours
// and cursor modes sent only on change) must never draw a wrong screen. A real
// terminal emulator (libvterm) takes the renderer's bytes after thousands of
// random changes and must show, after every render, exactly the screen the
// renderer was given: every cell's glyph and colour, and the cursor's place,
// visibility and shape. For a terminal without background-colour erase the
// emulator is made to erase in white, as such a terminal on a light theme does.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

#include "platform/cp437.h"
#include "platform/linux/ansi_renderer.h"

namespace platform {
namespace {

// What the renderer was asked to show, kept apart from it.
struct Model {
  struct Cell {
    uint8_t byte = ' ';
    uint8_t attribute = kNormalAttribute;
  };
  Cell cells[kRows + 1][kColumns + 1];
  int row = 1, column = 1;
  CursorShape shape;
};

// The renderer and the model, changed together.
class Pair {
 public:
  explicit Pair(bool linuxConsole = false, bool backgroundColourErase = true)
      : renderer(linuxConsole, backgroundColourErase) {}
  void Put(int row, int column, uint8_t byte, uint8_t attribute) {
    renderer.PutCell(row, column, byte, attribute);
    model.cells[row][column] = {byte, attribute};
  }
  // Text written as the console writes it: on from column 80 to the next row,
  // and not past the end of the screen.
  void Write(int row, int column, const std::string& bytes, uint8_t attribute) {
    for (char c : bytes) {
      if (row > kRows) return;
      Put(row, column, static_cast<uint8_t>(c), attribute);
      if (++column > kColumns) {
        column = 1;
        ++row;
      }
    }
  }
  void Place(int row, int column) {
    renderer.PlaceCursor(row, column);
    model.row = row;
    model.column = column;
  }
  void Shape(CursorShape shape) {
    renderer.ShapeCursor(shape);
    model.shape = shape;
  }

  AnsiRenderer renderer;
  Model model;
};

struct Emulator {
  Emulator() : vterm(vterm_new(kRows, kColumns)) {
    vterm_set_utf8(vterm, 1);
    screen = vterm_obtain_screen(vterm);
    vterm_screen_set_callbacks(screen, &kCallbacks, this);
    vterm_screen_reset(screen, 1);
  }
  ~Emulator() { vterm_free(vterm); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(const std::string& bytes) {
    const std::string& fed = erasesInWhite ? ErasingInWhite(bytes) : bytes;
    vterm_input_write(vterm, fed.data(), fed.size());
  }

  // A terminal without background-colour erase whose own background is white
  // (a light theme): every erase of the line, of characters or of the screen
  // blanks in white, whatever colour is in force.
  static std::string ErasingInWhite(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
      size_t end = i;
      if (bytes.compare(i, 2, "\x1b[") == 0) {
        end = i + 2;
        while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
        if (end < bytes.size() && (bytes[end] == 'K' || bytes[end] == 'X' || bytes[end] == 'J')) {
          // Saving the cursor saves the colour in force too.
          out += "\x1b" "7\x1b[47m" + bytes.substr(i, end + 1 - i) + "\x1b" "8";
          i = end + 1;
          continue;
        }
      }
      out += bytes[i++];
    }
    return out;
  }

  static int Property(VTermProp property, VTermValue* value, void* self) {
    auto* e = static_cast<Emulator*>(self);
    if (property == VTERM_PROP_CURSORVISIBLE) e->cursorVisible = value->boolean;
    if (property == VTERM_PROP_CURSORSHAPE) e->cursorShape = value->number;
    if (property == VTERM_PROP_CURSORBLINK) e->cursorBlinks = value->boolean;
    return 1;
  }
  static constexpr VTermScreenCallbacks kCallbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = Property,
      .bell = nullptr,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };

  VTerm* vterm;
  VTermScreen* screen;
  bool cursorVisible = true;
  int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool cursorBlinks = true;
  bool erasesInWhite = false;
};

std::string Escaped(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1b)
      out += "\\e";
    else if (c < 0x20)
      out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
    else
      out += static_cast<char>(c);
  }
  return out;
}

// The first difference between the emulator and the model, or "". The
// emulator knows no cursor sizes of the Linux console, only DECSCUSR shapes.
std::string Difference(const Emulator& e, const Model& m, bool shapeShown = true) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(e.screen, VTermPos{row - 1, column - 1}, &cell);
      const Model::Cell& want = m.cells[row][column];
      bool bright = (want.attribute & 0x08) != 0;
      char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      std::string where = "cell " + std::to_string(row) + "," + std::to_string(column) + ": ";
      if (shown != Cp437Glyph(want.byte))
        return where + "shows U+" + std::to_string(shown) + " for byte " + std::to_string(want.byte);
      if (!VTERM_COLOR_IS_INDEXED(&cell.fg) || cell.fg.indexed.idx != (bright ? 15 : 7))
        return where + "wrong foreground";
      if (!VTERM_COLOR_IS_INDEXED(&cell.bg) || cell.bg.indexed.idx != 0) return where + "background not black";
      if (cell.attrs.bold != bright) return where + "wrong boldness";
      if (cell.attrs.reverse || cell.attrs.underline || cell.attrs.blink) return where + "stray attribute";
    }
  }
  if (e.cursorVisible != m.shape.visible) return m.shape.visible ? "cursor hidden" : "cursor shown";
  if (!m.shape.visible) return "";
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(e.vterm), &pos);
  if (pos.row + 1 != m.row || pos.col + 1 != m.column)
    return "cursor at " + std::to_string(pos.row + 1) + "," + std::to_string(pos.col + 1) + ", wanted " +
           std::to_string(m.row) + "," + std::to_string(m.column);
  if (!shapeShown) return "";
  int shape = m.shape.firstLine == 0 ? VTERM_PROP_CURSORSHAPE_BLOCK : VTERM_PROP_CURSORSHAPE_UNDERLINE;
  if (e.cursorShape != shape) return "wrong cursor shape";
  if (e.cursorBlinks) return "cursor blinks";
  return "";
}

// Random changes of the kinds the screens make: text in either colour (with
// every byte, control bytes and 255 included), blanked rows and row ends,
// cleared and redrawn screens, single typed cells with the cursor moving on,
// and the cursor placed, shown, hidden and reshaped, corners included.
class Changes {
 public:
  explicit Changes(unsigned seed) : random_(seed) {}

  void Apply(Pair& p) {
    int kind = Pick(0, 99);
    if (kind < 30) {
      p.Write(Row(), Column(), Text(Pick(1, 30)), Attribute());
    } else if (kind < 40) {
      p.Write(Row(), Column(), std::string(static_cast<size_t>(Pick(1, 100)), ' '), kNormalAttribute);
    } else if (kind < 45) {
      int row = Row(), column = Column();
      p.Write(row, column, std::string(static_cast<size_t>(kColumns - column + 1), ' '), kNormalAttribute);
    } else if (kind < 47) {
      p.Write(1, 1, std::string(kRows * kColumns, ' '), kNormalAttribute);
      for (int n = Pick(0, 30); n > 0; --n) p.Write(Row(), Column(), Text(Pick(1, 40)), Attribute());
    } else if (kind < 70) {
      // A key typed in a field: the cell at the cursor, the cursor one on.
      int row = p.model.row, column = p.model.column;
      p.Put(row, column, Byte(), Attribute());
      if (column < kColumns) p.Place(row, column + 1);
    } else if (kind < 78) {
      int row = p.model.row, column = p.model.column;
      p.Place(row, std::max(1, column - Pick(1, 5)));
    } else if (kind < 90) {
      static const int corners[][2] = {{1, 1}, {1, 80}, {25, 1}, {25, 80}, {24, 80}};
      if (Pick(0, 3) == 0) {
        auto [row, column] = corners[Pick(0, 4)];
        p.Place(row, column);
      } else {
        p.Place(Row(), Column());
      }
    } else {
      static const int firstLines[] = {0, 6, 7};
      p.Shape({Pick(0, 3) != 0, firstLines[Pick(0, 2)], 7});
    }
  }

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

 private:
  int Row() { return Pick(1, kRows); }
  int Column() { return Pick(1, kColumns); }
  uint8_t Attribute() { return Pick(0, 4) == 0 ? kHighlightAttribute : kNormalAttribute; }
  uint8_t Byte() {
    int kind = Pick(0, 9);
    if (kind < 3) return ' ';
    if (kind < 7) return static_cast<uint8_t>(Pick('A', 'Z'));
    return static_cast<uint8_t>(Pick(0, 255));
  }
  std::string Text(int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(Byte());
    return text;
  }

  std::mt19937 random_;
};

TEST(AnsiRendererInAnEmulator, ThousandsOfRandomChangesAlwaysShowTheWantedScreen) {
  const struct {
    unsigned seed;
    bool linuxConsole, backgroundColourErase;
  } runs[] = {{1, false, true}, {2, false, true}, {3, false, true}, {4, true, true}, {5, false, false}};
  for (auto [seed, linuxConsole, backgroundColourErase] : runs) {
    Pair p(linuxConsole, backgroundColourErase);
    Emulator e;
    e.erasesInWhite = !backgroundColourErase;
    Changes changes(seed);
    for (int render = 1; render <= 2000; ++render) {
      for (int n = changes.Pick(1, 4); n > 0; --n) changes.Apply(p);
      std::string bytes = p.renderer.Render();
      ASSERT_EQ(bytes.find('\n'), std::string::npos) << "a line feed would scroll on some terminals";
      e.Feed(bytes);
      std::string difference = Difference(e, p.model, !linuxConsole);
      ASSERT_EQ(difference, "") << "seed " << seed << ", render " << render << ": " << Escaped(bytes);
    }
  }
}

// A resize or a stop and continue leaves the terminal showing anything at all,
// in any colour, with the cursor anywhere; the repaint must put it all right.
TEST(AnsiRendererInAnEmulator, RepaintAfterTheTerminalWasChangedBehindItsBackShowsTheWantedScreen) {
  const std::string scribbles[] = {
      "\x1b[7m\x1b[5;5HREVERSED\x1b[4mUNDERLINED",
      "\x1b[0m\x1b[2J\x1b[?25h\x1b[0 q",
      "\x1b[44;31m\x1b[2J\x1b[25;80H",
      "\x1b[1;33mbright yellow everywhere\x1b[5 q\x1b[?25l",
  };
  for (bool backgroundColourErase : {true, false}) {
    Pair p(false, backgroundColourErase);
    Emulator e;
    e.erasesInWhite = !backgroundColourErase;
    Changes changes(7);
    for (const std::string& scribble : scribbles) {
      for (int render = 1; render <= 200; ++render) {
        for (int n = changes.Pick(1, 4); n > 0; --n) changes.Apply(p);
        e.Feed(p.renderer.Render());
      }
      ASSERT_EQ(Difference(e, p.model), "");
      e.Feed(scribble);
      p.renderer.Invalidate();
      std::string bytes = p.renderer.Render();
      e.Feed(bytes);
      EXPECT_EQ(Difference(e, p.model), "") << Escaped(scribble) << " then " << Escaped(bytes);
    }
  }
}

}  // namespace
}  // namespace platform
