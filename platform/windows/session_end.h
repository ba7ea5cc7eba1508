// Logoff and shutdown where USER32 is in the process. A console program
// without it hears them as console control events; one that has it (the
// printing programs load it with GDI and the spooler) is sent only the
// window messages of a session's end, so a hidden window on a thread of its
// own takes them to the same orderly end.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// What the hidden window does with one message: true when it answers it
// itself, with `result`. The end of the session calls `end`, which does not
// return before the process has ended in order.
bool AnswerSessionMessage(unsigned message, uintptr_t wParam, intptr_t& result, const std::function<void()>& end);

// Starts the hidden window when USER32 is loaded, without loading it where
// it is not: a program that never loads it keeps its control events. False
// when no window was made (no USER32, or no window could be had).
bool WatchSessionEnd(void (*end)());

}  // namespace platform
