#include "platform/windows/session_end.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace platform {
namespace {

// The hidden window's answers, as Windows asks at a logoff or shutdown: the
// session may end, and when it does, the program ends in order.
TEST(SessionEnd, TheSessionMayEndAndItsEndEndsTheProgramInOrder) {
  struct Case {
    const char* what;
    unsigned message;
    uintptr_t wParam;
    bool answered;
    intptr_t result;
    bool ends;
  } cases[] = {
      {"asked whether the session may end", WM_QUERYENDSESSION, 0, true, TRUE, false},
      {"the session ends", WM_ENDSESSION, TRUE, true, 0, true},
      {"the end called off by another program", WM_ENDSESSION, FALSE, true, 0, false},
      {"any other message", WM_PAINT, 0, false, 0, false},
  };
  for (const Case& c : cases) {
    int ends = 0;
    intptr_t result = 0;
    EXPECT_EQ(AnswerSessionMessage(c.message, c.wParam, result, [&] { ++ends; }), c.answered) << c.what;
    if (c.answered) {
      EXPECT_EQ(result, c.result) << c.what;
    }
    EXPECT_EQ(ends, c.ends ? 1 : 0) << c.what;
  }
}

}  // namespace
}  // namespace platform
