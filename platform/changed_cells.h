// The 80x25 cells a screen backend holds, and which of them differ from what
// the terminal or console last showed: only those are sent again.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine.h"

namespace platform {

struct Cell {
  uint8_t byte = ' ';
  uint8_t attribute = kNormalAttribute;
  friend bool operator==(const Cell&, const Cell&) = default;
};
using Cells = std::array<Cell, kRows * kColumns>;

// Rows and columns count from 1, as on the screen.
inline int CellIndex(int row, int column) { return (row - 1) * kColumns + (column - 1); }

// Whether the cell must be written: `shown` is what the screen shows, or null
// when nothing of it is known to be right.
bool CellChanged(const Cells& wanted, const Cells* shown, int row, int column);

// The first and the last changed column of a row; every changed cell of the
// row lies between them, and the cells between may be unchanged.
struct ChangedRun {
  int first = kColumns + 1, last = 0;
  bool Empty() const { return first > last; }
};
ChangedRun ChangedColumns(const Cells& wanted, const Cells* shown, int row);

}  // namespace platform
