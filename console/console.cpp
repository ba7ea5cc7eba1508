#include "console/console.h"

#include <algorithm>

namespace console {

Console::Console(platform::Screen& screen, platform::Keyboard& keyboard)
    : screen_(screen), keyboard_(keyboard) {
  screen_.ShapeCursor(shape_);
  Place();
}

void Console::Place() { screen_.PlaceCursor(row_, column_); }

void Console::MoveCursor(int row, int column) {
  if (row > 0) row_ = std::min(row, platform::kRows);
  if (column > 0) column_ = std::min(column, platform::kColumns);
  Place();
}

void Console::ShowCursor(int firstLine, int lastLine) {
  shape_ = {true, firstLine, lastLine};
  screen_.ShapeCursor(shape_);
}

void Console::ShowCursor() {
  shape_.visible = true;
  screen_.ShapeCursor(shape_);
}

void Console::HideCursor() {
  shape_.visible = false;
  screen_.ShapeCursor(shape_);
}

void Console::SetColour(int foreground, int background) {
  attribute_ = static_cast<uint8_t>((foreground & 0x0F) | ((background & 0x0F) << 4));
}

void Console::Write(std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<uint8_t>(c);
    if (byte == 7) {
      screen_.Bell();
      continue;
    }
    screen_.PutCell(row_, column_, byte, attribute_);
    if (column_ < platform::kColumns) {
      ++column_;
    } else {
      column_ = 1;
      // The last row does not scroll: the system never writes past it.
      if (row_ < platform::kRows) ++row_;
    }
  }
  Place();
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  column_ = 1;
  if (row_ < platform::kRows) ++row_;
  Place();
}

void Console::Clear() {
  for (int r = 1; r <= platform::kRows; ++r)
    for (int c = 1; c <= platform::kColumns; ++c) screen_.PutCell(r, c, ' ', attribute_);
  row_ = column_ = 1;
  Place();
}

void Console::Beep() { screen_.Bell(); }

std::string Console::WaitKey() {
  screen_.Flush();
  return keyboard_.Wait();
}

void ClearRow(Console& console, int row) {
  console.MoveCursor(row, 1);
  console.Write(std::string(80, ' '));
}

void ClearMessageRows(Console& console) {
  for (int row = 18; row <= 21; ++row) {
    console.MoveCursor(row, 1);
    console.WriteLine(std::string(80, ' '));
  }
}

void ShowMessage(Console& console, int row, int column, std::string_view text) {
  console.MoveCursor(row, column);
  console.Highlight();
  console.WriteLine(text);
  console.Normal();
}

void ShowMessageInline(Console& console, int row, int column, std::string_view text) {
  console.MoveCursor(row, column);
  console.Highlight();
  console.Write(text);
  console.Normal();
}

void WriteAt(Console& console, int row, int column, std::string_view text) {
  console.MoveCursor(row, column);
  console.Write(text);
}

void WaitAnyKey(Console& console) { console.WaitKey(); }

}  // namespace console
