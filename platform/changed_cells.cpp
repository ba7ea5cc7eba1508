#include "platform/changed_cells.h"

namespace platform {

bool CellChanged(const Cells& wanted, const Cells* shown, int row, int column) {
  int at = CellIndex(row, column);
  return shown == nullptr || !(wanted[at] == (*shown)[at]);
}

ChangedRun ChangedColumns(const Cells& wanted, const Cells* shown, int row) {
  ChangedRun run;
  for (int column = 1; column <= kColumns; ++column) {
    if (!CellChanged(wanted, shown, row, column)) continue;
    if (run.Empty()) run.first = column;
    run.last = column;
  }
  return run;
}

}  // namespace platform
