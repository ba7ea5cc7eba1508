// The console operations every screen is drawn with, and the small shared
// routines for hints, errors and beeps. Rows and columns count from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace console {

using platform::Cp437;

// Scan lines of the three visible cursor shapes.
inline constexpr int kEntryFirstLine = 7, kEntryLastLine = 9;       // numeric and positional entry
inline constexpr int kInsertFirstLine = 6, kInsertLastLine = 7;     // editors, insert mode
inline constexpr int kOverwriteFirstLine = 0, kOverwriteLastLine = 7;  // editors, overwrite mode

class Console {
 public:
  Console(platform::Screen& screen, platform::Keyboard& keyboard);

  // Places the cursor. A coordinate of 0 leaves that coordinate as it is.
  void MoveCursor(int row, int column);
  int Row() const { return row_; }
  int Column() const { return column_; }

  void ShowCursor(int firstLine, int lastLine);
  void ShowCursor();  // visible, shape unchanged
  void HideCursor();
  platform::CursorShape Cursor() const { return shape_; }

  // Colours as the adapter numbers them (7 light grey, 15 bright white, 0 black).
  void SetColour(int foreground, int background);
  void Normal() { SetColour(7, 0); }
  void Highlight() { SetColour(15, 0); }
  uint8_t Attribute() const { return attribute_; }

  // Writes CP437 bytes at the cursor and leaves the cursor after them; a text
  // that reaches column 80 goes on at column 1 of the next row (row 25 stays
  // on row 25). Byte 7 beeps and takes no cell.
  void Write(std::string_view text);
  // The same, then the cursor goes to column 1 of the next row.
  void WriteLine(std::string_view text);
  // Blanks every cell in the current colour; cursor to row 1, column 1.
  void Clear();

  void Beep();

  // Shows the screen as it stands, then waits for a key without using the processor.
  std::string WaitKey();

  platform::Screen& screen() { return screen_; }

 private:
  void Place();

  platform::Screen& screen_;
  platform::Keyboard& keyboard_;
  int row_ = 1;
  int column_ = 1;
  uint8_t attribute_ = platform::kNormalAttribute;
  platform::CursorShape shape_{};
};

// Moves to column 1 of the row and writes 80 spaces, without a line break.
void ClearRow(Console& console, int row);
// Rows 18 to 21: 80 spaces and a line break each.
void ClearMessageRows(Console& console);
// The text highlighted at (row, column), a line break, then the normal colour.
void ShowMessage(Console& console, int row, int column, std::string_view text);
// The same without the line break.
void ShowMessageInline(Console& console, int row, int column, std::string_view text);
// Writes text at (row, column) in the current colour, without a line break.
void WriteAt(Console& console, int row, int column, std::string_view text);
// Waits for any key and discards it.
void WaitAnyKey(Console& console);

}  // namespace console
