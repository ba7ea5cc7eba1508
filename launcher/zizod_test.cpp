#include "launcher/zizod.h"

#include <gtest/gtest.h>

#include "platform/system_texts.h"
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
  // Drive A and the printer as the system it runs on has them.
  ASSERT_EQ(platform::HostDeviceNotes().size(), 4u);
  for (int row = 16; row <= 19; ++row)
    EXPECT_EQ(vm.screen.Text(row, 6, 71), (platform::HostDeviceNotes()[row - 16] + std::string(71, ' ')).substr(0, 71));
  // Every note stays inside its frame, a column clear of the border.
  for (int row = 3; row <= 20; ++row) EXPECT_EQ(vm.screen.Text(row, 77, 1), " ") << row;
}

}  // namespace
}  // namespace launcher
