/*
 * Checks the exact bytes of the enlarge request, with 24 rows and 80 columns reported as 80x24.
 */
#include "platform/linux/terminal.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(EnlargeMessage, SaysHowBigTheTerminalIsAndWhatItNeeds) {
  EXPECT_EQ(EnlargeMessage(24, 80),
            "\x1b[0m\x1b[?25l\x1b[2J\x1b[1;1HAgrande la ventana: se necesitan 80x25 y mide 80x24.");
}

}  // namespace
}  // namespace platform
