// The bytes that bring an ANSI terminal from what it was last sent to the
// wanted 80x25 screen. Pure: nothing here touches a file descriptor.
//
// Over SSH every byte is latency on every key, so the renderer keeps what the
// terminal shows after each render (cells, cursor place, colour, cursor shape
// and visibility) and sends the shortest change it knows of: a typed character
// in a field is the character alone.
#pragma once

#include <cstdint>
#include <string>

#include "platform/changed_cells.h"
#include "platform/machine.h"

namespace platform {

class AnsiRenderer {
 public:
  // The Linux console has no DECSCUSR; its own ESC[?Nc sets the cursor's size.
  // A terminal without background-colour erase (GNU screen by default) erases
  // in its own default colours, not in the colour in force: there every blank
  // is written as a space.
  explicit AnsiRenderer(bool linuxConsole, bool backgroundColourErase = true)
      : linuxConsole_(linuxConsole), backgroundColourErase_(backgroundColourErase) {}

  void PutCell(int row, int column, uint8_t byte, uint8_t attribute);
  void PlaceCursor(int row, int column);
  void ShapeCursor(CursorShape shape) { shape_ = shape; }
  void Bell() { ++bells_; }

  // The changed cells, as CP437 glyphs in UTF-8 in the two colours; then the
  // cursor; then one BEL per Bell(). After it the terminal shows exactly the
  // wanted cells, with the cursor at its place and in its shape when visible.
  // The first render, and the first after Invalidate(), clears the terminal
  // and draws only what is not a blank in the normal colour (everything, on a
  // terminal without background-colour erase); a render that changes most of
  // the screen may clear it too, when that is shorter.
  std::string Render();
  // The terminal's contents and modes are unknown (resized, resumed, handed
  // back): the next Render() repaints everything.
  void Invalidate();
  // Bells rung since the last render, which they leave to the caller.
  int TakeBells();

 private:
  enum class Colour : uint8_t { kUnknown, kNormal, kHighlight };
  enum class Shape : uint8_t { kUnknown, kBlock, kUnderline };
  enum class Shown : uint8_t { kUnknown, kShown, kHidden };
  // Where the terminal's cursor stands and which colour it writes in. Row 0:
  // the place is not known (never after a cell written in column 80, where
  // terminals differ on the deferred wrap).
  struct Pen {
    int row = 0, column = 0;
    Colour colour = Colour::kUnknown;
  };

  static Colour ColourOf(Cell cell);
  static void SetColour(std::string& out, Pen& pen, Colour colour);
  // By the shortest of an absolute move and the relative ones.
  static void MoveTo(std::string& out, Pen& pen, int row, int column);
  static bool NormalBlank(Cell cell);
  const Cell& Wanted(int row, int column) const;
  // The changes from `shown` to the wanted cells, row by row: `shown` is what
  // the terminal shows, or null when nothing of it is known to be right.
  void DrawScreen(std::string& out, Pen& pen, const Cells* shown) const;
  void DrawRow(std::string& out, Pen& pen, const Cells* shown, int row) const;
  // The cells of columns first..last that differ from `shown`, each reached by
  // the shorter of a cursor move and writing again the cells in between.
  void DrawCells(std::string& out, Pen& pen, const Cells* shown, int row, int first, int last) const;
  bool ChangedAwayFromCursor(const Cells& shown) const;
  void DrawCursor(std::string& out, Pen& pen);

  bool linuxConsole_;
  bool backgroundColourErase_;
  Cells wanted_{};
  Cells sent_{};
  bool sentKnown_ = false;
  int row_ = 1, column_ = 1;
  CursorShape shape_{};
  Pen pen_;
  Shape sentShape_ = Shape::kUnknown;
  Shown sentShown_ = Shown::kUnknown;
  int bells_ = 0;
};

}  // namespace platform
