// The clock, the speaker and program starts on Linux.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/terminal.h"
#include "platform/machine.h"
#include "platform/today.h"

namespace platform {

// Today's date from the system clock, or the date TODAY pinned (demos and tests).
class SystemClock : public Clock {
 public:
  SystemClock(Screen& screen, std::optional<Date> pinned) : screen_(screen), pinned_(pinned) {}
  Date Today() override;
  // Shows the screen as it stands first: time passes in front of the operator.
  // Keys typed meanwhile stay queued in the terminal.
  void Pause(int milliseconds) override;

 private:
  Screen& screen_;
  std::optional<Date> pinned_;
};

// A terminal has no tone generator: a tone is one ring of the bell, and the
// program waits out the tone's length as it would have waited for the sound.
class TerminalSpeaker : public Speaker {
 public:
  TerminalSpeaker(Screen& screen, Clock& clock) : screen_(screen), clock_(clock) {}
  void Tone(int hertz, int ticks) override;

 private:
  Screen& screen_;
  Clock& clock_;
};

// The executable that plays a program: the lower-cased name beside the running
// executable `self`. "" for a name that is not a plain word (one that could
// reach another directory).
std::string SiblingProgramPath(std::string_view self, std::string_view programName);

// Programs started in place of this one by execv of the sibling executable in
// the directory of /proc/self/exe; never through PATH or the current directory.
class ExecPrograms : public Programs {
 public:
  ExecPrograms(TtySession& terminal, TerminalScreen& screen, TerminalKeyboard& keyboard)
      : terminal_(terminal), screen_(screen), keyboard_(keyboard) {}
  // The terminal is handed over with the alternate screen kept, so the next
  // program's first screen replaces this one's without the shell showing in
  // between. Returns kProgramNotFound, with the terminal taken back and the
  // screen redrawn, when the program cannot be started.
  int Start(std::string_view programName) override;
  // Shows the screen and ends on the next key, Ctrl+C included; a hang-up or
  // a termination signal meanwhile ends it as it ends any program.
  [[noreturn]] void Halt(std::string_view reason) override;
  // Why the last start failed, as one line for standard error; "" if none did.
  const std::string& LastFailure() const { return lastFailure_; }

 private:
  TtySession& terminal_;
  TerminalScreen& screen_;
  TerminalKeyboard& keyboard_;
  std::string lastFailure_;
};

}  // namespace platform
