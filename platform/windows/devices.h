// The clock, the speaker and program starts on Windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/windows/console.h"
#include "platform/windows/files.h"

namespace platform {

class WindowsClock : public Clock {
 public:
  WindowsClock(Screen& screen, std::optional<Date> pinned) : screen_(screen), pinned_(pinned) {}
  Date Today() override;
  // Shows the screen as it stands first; keys typed meanwhile stay queued in the console.
  void Pause(int milliseconds) override;

 private:
  Screen& screen_;
  std::optional<Date> pinned_;
};

// The tone through Beep; where Beep returns early (no speaker, a remote
// session) the rest of the tone's length is waited out as if it had sounded.
class BeepSpeaker : public Speaker {
 public:
  explicit BeepSpeaker(Screen& screen) : screen_(screen) {}
  void Tone(int hertz, int ticks) override;

 private:
  Screen& screen_;
};

// The executable that plays a program: the lower-cased name with ".exe" in
// the folder of the executable `self`. "" for a name that is not a plain word.
std::wstring SiblingExecutable(std::wstring_view self, std::string_view programName);

// Windows cannot replace a process by another, so the first program of the
// console starts the next with CreateProcessW in the same console and waits
// for it; a program it started hands its own successor's name back to it and
// ends. However long the operator goes from program to program, two
// processes are alive at most, and the first ends with the exit status of the
// last. The files are closed before the next program runs, so its lock is free.
class ProcessPrograms : public Programs {
 public:
  ProcessPrograms(ConsoleSession& console, ConsoleScreen& screen, ConsoleKeyboard& keyboard, Files& files,
                  std::string name)
      : console_(console), screen_(screen), keyboard_(keyboard), files_(files), name_(std::move(name)) {}
  // Returns kProgramNotFound, with everything as it was, when the program
  // cannot be started.
  int Start(std::string_view programName) override;
  // Ends on the next key, Ctrl+C included; the line on standard error comes
  // once the console is given back, so the first program's shell shows it.
  [[noreturn]] void Halt(std::string_view reason) override;
  // Why the last start failed, as one line for standard error; "" if none did.
  const std::string& LastFailure() const { return lastFailure_; }
  // Leaves `line` on standard error once the console is the shell's again:
  // in a program another one started, that one writes it when it ends.
  void ReportOnStandardError(const std::string& line);

 private:
  [[noreturn]] void RunInTurn(void* process, void* requests);

  ConsoleSession& console_;
  ConsoleScreen& screen_;
  ConsoleKeyboard& keyboard_;
  Files& files_;
  std::string name_;  // for standard error's lines
  std::string lastFailure_;
};

}  // namespace platform
