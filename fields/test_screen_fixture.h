// Test support: one editor call on the test machine, started at a given place,
// and what it left behind. Used only by the *_test.cpp files of this folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "platform/test_text.h"
#include "platform/virtual/virtual_machine.h"

namespace fields::testing {

using platform::Ext;
using platform::Keys;

// UTF-8 as the screen shows it ("░" is byte 176, "ñ" 164).
inline std::string Shown(std::string_view utf8) { return platform::Cp437(utf8); }
using platform::Pad;

inline constexpr platform::CursorShape kInsertCursor{true, 6, 7};
inline constexpr platform::CursorShape kOverwriteCursor{true, 0, 7};

struct ScreenRun {
  ScreenRun(platform::KeyScript keys, int row, int column)
      : vm(std::move(keys)), console(vm.screen, vm.keyboard), row(row), column(column) {
    console.MoveCursor(row, column);
  }

  // The value returned, or nothing when the keys ran out while the call was
  // still waiting for one (the screen then shows the call in mid-edit).
  template <class Call>
  std::optional<std::string> Run(Call call) {
    try {
      return call(console);
    } catch (const platform::ProgramEnded&) {
      return std::nullopt;
    }
  }

  std::string Field(int width) const { return vm.screen.Text(row, column, width); }
  std::string Row(int r) const { return vm.screen.Text(r, 1, 80); }
  int CursorColumn() const { return vm.screen.CursorColumn(); }
  platform::CursorShape Cursor() const { return vm.screen.Cursor(); }
  int Bells() const { return vm.screen.bells; }

  // A message line: the text at its place on a blanked row, highlighted from its
  // first to its last cell, with the normal colour after it. A text that reaches
  // column 80 goes on at the start of the next row.
  void ExpectMessage(int r, int c, std::string_view text) const {
    size_t onRow = std::min(text.size(), static_cast<size_t>(platform::kColumns - c + 1));
    std::string_view rest = text.substr(onRow);
    std::string expected = std::string(static_cast<size_t>(c - 1), ' ') + std::string(text.substr(0, onRow));
    EXPECT_EQ(Row(r), Pad(expected, 80)) << vm.screen.Dump();
    EXPECT_EQ(vm.screen.Attr(r, c), platform::kHighlightAttribute) << r;
    EXPECT_EQ(vm.screen.Attr(r, c + static_cast<int>(onRow) - 1), platform::kHighlightAttribute) << r;
    if (!rest.empty()) {
      EXPECT_EQ(vm.screen.Text(r + 1, 1, static_cast<int>(rest.size())), rest);
      EXPECT_EQ(vm.screen.Attr(r + 1, static_cast<int>(rest.size())), platform::kHighlightAttribute) << r + 1;
    }
    EXPECT_EQ(console.Attribute(), platform::kNormalAttribute);
  }

  platform::VirtualMachine vm;
  console::Console console;
  int row, column;
};

}  // namespace fields::testing
