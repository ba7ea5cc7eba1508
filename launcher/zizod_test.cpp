#include "launcher/zizod.h"

#include <gtest/gtest.h>

#include "platform/virtual/virtual_machine.h"

namespace launcher {
namespace {

using platform::Keys;
using platform::ProgramEnded;
using platform::VirtualMachine;

TEST(Help, AnyKeyGoesBackToTheLauncher) {
  VirtualMachine vm(Keys("x"));
  console::Console con(vm.screen, vm.keyboard);
  try {
    RunHelp(vm.machine, con);
    FAIL() << "the help program returned";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.program, "VELTRAM");
  }
  EXPECT_EQ(vm.screen.Text(1, 6, 5), "ZIZOD");
  // Every note stays inside its frame, a column clear of the border.
  for (int row = 3; row <= 20; ++row) EXPECT_EQ(vm.screen.Text(row, 77, 1), " ") << row;
}

}  // namespace
}  // namespace launcher
