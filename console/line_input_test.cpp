#include "console/line_input.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/virtual/virtual_machine.h"

namespace console {
namespace {

using platform::Ext;
using platform::Keys;

TEST(LineInput, EchoesFromTheCursorAndTakesBackWithBackspace) {
  const struct {
    platform::KeyScript keys;
    std::string text;
    std::string shown;
    int bells;
  } cases[] = {
      {Keys("3\r"), "3", "3    ", 0},
      {Keys("12\b\r"), "1", "1    ", 0},
      {Keys("\b5\r"), "5", "5    ", 1},
      {Keys(" 4 \r"), " 4 ", " 4   ", 0},
      {Ext(platform::kLeft) + Keys("\t2\r"), "2", "2    ", 2},
      {Keys("123456\r"), "12345", "12345", 1},
  };
  for (const auto& c : cases) {
    platform::VirtualMachine vm(c.keys);
    Console con(vm.screen, vm.keyboard);
    con.MoveCursor(14, 50);
    EXPECT_EQ(LineInput(con, 5), c.text);
    EXPECT_EQ(vm.screen.Text(14, 50, 5), c.shown);
    EXPECT_EQ(vm.screen.bells, c.bells) << c.text;
    EXPECT_FALSE(vm.screen.Cursor().visible);
  }
}

}  // namespace
}  // namespace console
