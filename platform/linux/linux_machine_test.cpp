/*
 * Checks how RunOnLinux refuses a start and answers arguments, without needing a terminal. Each
 * test goes through RunWithoutTerminal, which puts /dev/null on standard input, captures standard
 * error and notes whether the program was called. No start can succeed that way, so the message
 * tells how far it came: one about TODAY or the locale means that this check came before the
 * terminal.
 */
#include "platform/linux/linux_machine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// What is written before the locale is known to be UTF-8 may land on a
// terminal that shows only ASCII.
bool PlainAscii(std::string_view text) {
  // Read as unsigned char, since a signed one would be negative from 0x80 up and never fail the
  // test.
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// Runs RunOnLinux with standard input taken from /dev/null, so that no test
// depends on how ctest was started.
struct Outcome {
  int result;
  // Needed beside result, because the program below returns 0 just as --help does.
  bool programRan;
  std::string errors;
};

Outcome RunWithoutTerminal(std::vector<const char*> arguments = {"veltram"}, const char* lcAll = "C.UTF-8") {
  // LC_ALL wins over LC_CTYPE and LANG, so the caller's own locale does not matter.
  setenv("LC_ALL", lcAll, 1);
  int savedInput = dup(STDIN_FILENO);
  int nothing = open("/dev/null", O_RDONLY);
  dup2(nothing, STDIN_FILENO);
  close(nothing);
  bool ran = false;
  testing::internal::CaptureStderr();
  // argv ends with a null pointer that argc leaves out: {"veltram"} becomes two entries with argc
  // 1.
  arguments.push_back(nullptr);
  int result = RunOnLinux(static_cast<int>(arguments.size() - 1), const_cast<char**>(arguments.data()), "Prueba.",
                          [&](Machine&) {
    ran = true;
    return 0;
  });
  std::string errors = testing::internal::GetCapturedStderr();
  dup2(savedInput, STDIN_FILENO);
  close(savedInput);
  unsetenv("LC_ALL");
  return {result, ran, errors};
}

TEST(RunOnLinux, RefusesWithOneLineWhenStandardInputIsNotATerminal) {
  // A bad TODAY from outside would be refused first and hide the terminal message.
  unsetenv("TODAY");
  Outcome outcome = RunWithoutTerminal();
  EXPECT_EQ(outcome.result, 1);
  EXPECT_FALSE(outcome.programRan);
  EXPECT_NE(outcome.errors.find("la entrada no es una terminal"), std::string::npos) << outcome.errors;
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << "exactly one line: " << outcome.errors;
}

// Eight digits in the right form, but 31 February does not exist.
TEST(RunOnLinux, RefusesAPinnedDateThatIsNotADay) {
  setenv("TODAY", "31021996", 1);
  Outcome outcome = RunWithoutTerminal();
  unsetenv("TODAY");
  EXPECT_EQ(outcome.result, 1);
  EXPECT_FALSE(outcome.programRan);
  EXPECT_NE(outcome.errors.find("TODAY=31021996 no es una fecha de la forma DDMMAAAA"), std::string::npos)
      << outcome.errors;
  EXPECT_TRUE(PlainAscii(outcome.errors)) << outcome.errors;
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
}

// Reaching the terminal refusal shows that the empty value passed the date check.
TEST(RunOnLinux, EmptyTodayIsNoPin) {
  setenv("TODAY", "", 1);
  Outcome outcome = RunWithoutTerminal();
  unsetenv("TODAY");
  EXPECT_EQ(outcome.errors.find("TODAY"), std::string::npos) << outcome.errors;
  EXPECT_NE(outcome.errors.find("la entrada no es una terminal"), std::string::npos) << outcome.errors;
}

TEST(RunOnLinux, RefusesALocaleThatIsNotUtf8BeforeLookingAtTheTerminal) {
  Outcome outcome = RunWithoutTerminal({"veltram"}, "C");
  EXPECT_EQ(outcome.result, 1);
  EXPECT_FALSE(outcome.programRan);
  // The name before the colon is that of the running test binary, not "veltram", so it is left out
  // of the search.
  EXPECT_TRUE(outcome.errors.find(": LC_ALL=C no es UTF-8: use LC_ALL=C.UTF-8") != std::string::npos)
      << outcome.errors;
  EXPECT_TRUE(PlainAscii(outcome.errors)) << outcome.errors;
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
}

// The arguments are answered before the terminal is even looked at: with
// standard input from /dev/null, a start would be refused for that instead.
TEST(RunOnLinux, AnswersArgumentsBeforeLookingAtTheTerminal) {
  static const struct {
    std::vector<const char*> arguments;
    int result;
  } cases[] = {
      {{"veltram", "--version"}, 0},
      {{"veltram", "--help"}, 0},
      {{"veltram", "-x"}, 2},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    Outcome outcome = RunWithoutTerminal(c.arguments);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(outcome.result, c.result) << c.arguments[1];
    EXPECT_FALSE(outcome.programRan) << c.arguments[1];
    EXPECT_EQ(outcome.errors.find("terminal"), std::string::npos) << outcome.errors;
    // Output and result go together: the two answers with 0 must print something, and -x with 2
    // must leave standard output empty.
    EXPECT_EQ(output.empty(), c.result != 0) << c.arguments[1] << ": " << output;
  }
}

TEST(RunOnLinux, AnAnswerThatCannotBeWrittenIsAFailureWithOneLine) {
  // Text still buffered from before must go out now, or it would be written to /dev/full.
  std::fflush(stdout);
  int savedOutput = dup(STDOUT_FILENO);
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  dup2(full, STDOUT_FILENO);
  close(full);
  Outcome outcome = RunWithoutTerminal({"veltram", "--help"});
  // The failed write leaves the error flag set on stdout. RunOnLinux looks at ferror, so a later
  // answer in this process would count as failed too.
  std::clearerr(stdout);
  dup2(savedOutput, STDOUT_FILENO);
  close(savedOutput);
  // The failed write replaces the 0 that --help gives otherwise.
  EXPECT_EQ(outcome.result, 1);
  EXPECT_FALSE(outcome.programRan);
  EXPECT_NE(outcome.errors.find(": no se pudo escribir en la salida: No space left on device"), std::string::npos)
      << outcome.errors;
  EXPECT_TRUE(PlainAscii(outcome.errors)) << outcome.errors;
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
}

}  // namespace
}  // namespace platform
