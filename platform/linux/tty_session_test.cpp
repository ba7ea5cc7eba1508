#include "platform/linux/tty_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <iterator>
#include <vector>
#include <unistd.h>

#include <csignal>

namespace platform {
namespace {

// Standard input from /dev/null, whatever started the tests.
class WithoutTerminal : public testing::Test {
 protected:
  void SetUp() override {
    savedInput_ = dup(STDIN_FILENO);
    int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    close(nothing);
  }
  void TearDown() override {
    dup2(savedInput_, STDIN_FILENO);
    close(savedInput_);
  }
  int savedInput_ = -1;
};

struct sigaction Disposition(int signal) {
  struct sigaction action {};
  sigaction(signal, nullptr, &action);
  return action;
}

TEST_F(WithoutTerminal, RefusesWithOneLineAndTakesNothingOver) {
  for (const char* term : {"xterm-256color", "dumb"}) {
    setenv("TERM", term, 1);
    // Compared with what was there before, not with the default: a sanitizer
    // build has its own handlers for the crash signals.
    const int signals[] = {SIGTERM, SIGHUP, SIGINT, SIGWINCH, SIGTSTP, SIGSEGV, SIGPIPE};
    std::vector<void (*)(int)> before;
    for (int signal : signals) before.push_back(Disposition(signal).sa_handler);
    std::string error;
    EXPECT_EQ(TtySession::Open(error), nullptr) << term;
    EXPECT_EQ(error, "la entrada no es una terminal: use una terminal de al menos 80x25") << term;
    // A refused start leaves the process as it found it: a later SIGTERM
    // still ends it, a write to a closed pipe still raises SIGPIPE.
    for (size_t i = 0; i < std::size(signals); ++i)
      EXPECT_EQ(Disposition(signals[i]).sa_handler, before[i]) << "signal " << signals[i];
    EXPECT_EQ(Disposition(SIGTERM).sa_handler, SIG_DFL);
  }
}

}  // namespace
}  // namespace platform
