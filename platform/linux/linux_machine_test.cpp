#include "platform/linux/linux_machine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {
namespace {

// Runs RunOnLinux with standard input taken from /dev/null, so that no test
// depends on how ctest was started.
struct Outcome {
  int result;
  bool programRan;
  std::string errors;
};

Outcome RunWithoutTerminal() {
  int savedInput = dup(STDIN_FILENO);
  int nothing = open("/dev/null", O_RDONLY);
  dup2(nothing, STDIN_FILENO);
  close(nothing);
  bool ran = false;
  testing::internal::CaptureStderr();
  int result = RunOnLinux([&](Machine&) {
    ran = true;
    return 0;
  });
  std::string errors = testing::internal::GetCapturedStderr();
  dup2(savedInput, STDIN_FILENO);
  close(savedInput);
  return {result, ran, errors};
}

TEST(RunOnLinux, RefusesWithOneLineWhenStandardInputIsNotATerminal) {
  unsetenv("TODAY");
  Outcome outcome = RunWithoutTerminal();
  EXPECT_EQ(outcome.result, 1);
  EXPECT_FALSE(outcome.programRan);
  EXPECT_NE(outcome.errors.find("standard input is not a terminal"), std::string::npos) << outcome.errors;
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << "exactly one line: " << outcome.errors;
}

TEST(RunOnLinux, RefusesAPinnedDateThatIsNotADay) {
  setenv("TODAY", "31021996", 1);
  Outcome outcome = RunWithoutTerminal();
  unsetenv("TODAY");
  EXPECT_EQ(outcome.result, 1);
  EXPECT_FALSE(outcome.programRan);
  EXPECT_NE(outcome.errors.find("TODAY=31021996 is not a date in the form DDMMAAAA"), std::string::npos)
      << outcome.errors;
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
}

TEST(RunOnLinux, EmptyTodayIsNoPin) {
  setenv("TODAY", "", 1);
  Outcome outcome = RunWithoutTerminal();
  unsetenv("TODAY");
  EXPECT_EQ(outcome.errors.find("TODAY"), std::string::npos) << outcome.errors;
  EXPECT_NE(outcome.errors.find("standard input is not a terminal"), std::string::npos) << outcome.errors;
}

}  // namespace
}  // namespace platform
