#include "platform/changed_cells.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

struct Put {
  int row, column;
  Cell cell;
};

TEST(ChangedCells, ARowRunsFromItsFirstToItsLastChangedColumn) {
  constexpr Cell kLetter{'A', kNormalAttribute};
  constexpr Cell kHighlightedBlank{' ', 0x0F};
  const struct {
    const char* what;
    std::vector<Put> puts;
    int row, first, last;  // first > last: nothing changed on the row
  } cases[] = {
      {"nothing written", {}, 1, kColumns + 1, 0},
      {"one letter", {{3, 10, kLetter}}, 3, 10, 10},
      {"the first and last columns", {{25, 1, kLetter}, {25, 80, kLetter}}, 25, 1, 80},
      {"two letters with a gap", {{7, 20, kLetter}, {7, 24, kLetter}}, 7, 20, 24},
      {"only the colour changed", {{12, 40, kHighlightedBlank}}, 12, 40, 40},
      {"another row changed", {{4, 5, kLetter}}, 5, kColumns + 1, 0},
      {"the cell written as it was", {{9, 30, Cell{}}}, 9, kColumns + 1, 0},
  };
  for (const auto& c : cases) {
    Cells shown{};
    Cells wanted = shown;
    for (const Put& put : c.puts) wanted[CellIndex(put.row, put.column)] = put.cell;
    ChangedRun run = ChangedColumns(wanted, &shown, c.row);
    if (c.first > c.last) {
      EXPECT_TRUE(run.Empty()) << c.what;
      continue;
    }
    EXPECT_FALSE(run.Empty()) << c.what;
    EXPECT_EQ(run.first, c.first) << c.what;
    EXPECT_EQ(run.last, c.last) << c.what;
  }
}

TEST(ChangedCells, EveryCellIsChangedWhenNothingShownIsKnown) {
  Cells wanted{};
  for (int row = 1; row <= kRows; ++row) {
    ChangedRun run = ChangedColumns(wanted, nullptr, row);
    EXPECT_EQ(run.first, 1) << row;
    EXPECT_EQ(run.last, kColumns) << row;
  }
  EXPECT_TRUE(CellChanged(wanted, nullptr, kRows, kColumns));
}

TEST(ChangedCells, TheCellsBetweenTheEndsOfARunMayBeUnchanged) {
  Cells shown{};
  Cells wanted = shown;
  wanted[CellIndex(2, 3)] = {'x', kNormalAttribute};
  wanted[CellIndex(2, 6)] = {'y', kNormalAttribute};
  std::vector<int> changed;
  for (int column = 1; column <= kColumns; ++column)
    if (CellChanged(wanted, &shown, 2, column)) changed.push_back(column);
  EXPECT_EQ(changed, (std::vector<int>{3, 6}));
}

}  // namespace
}  // namespace platform
