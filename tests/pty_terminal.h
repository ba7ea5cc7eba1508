// Whole-program runs: a real executable in a pseudo-terminal, behind a terminal
// emulator (libvterm) whose cells are read back. Keys are typed one at a time
// with the bytes a terminal sends; screens are waited for with a time limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace harness {

using namespace std::chrono_literals;

// The bytes tmux and xterm send for the editing keys.
inline constexpr std::string_view kHome = "\x1b[1~";
inline constexpr std::string_view kEnd = "\x1b[4~";
inline constexpr std::string_view kInsert = "\x1b[2~";
inline constexpr std::string_view kDelete = "\x1b[3~";
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kBackspace = "\x7f";

// What a program sends last when it gives the terminal back to the shell:
// colours, cursor shape and visibility, cursor colour, keypad mode, main screen.
inline constexpr std::string_view kGivenBack = "\x1b[0m\x1b[0 q\x1b[?25h\x1b]112\x1b\\\x1b[?1l\x1b>\x1b[?1049l";

// Where the programs under test were built.
std::string ProgramPath(std::string_view name);

// A fresh temporary directory with an empty A subdirectory (drive A), removed
// with everything in it when this object goes.
class DemoFolder {
 public:
  DemoFolder();
  ~DemoFolder();
  DemoFolder(const DemoFolder&) = delete;
  DemoFolder& operator=(const DemoFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// Variables of the child's environment; a variable mapped to nullopt is left out.
using Environment = std::map<std::string, std::optional<std::string>>;
// TERM=xterm-256color, a UTF-8 locale, TODAY=28011996, merged with `extra`.
Environment StandardEnvironment(const Environment& extra = {});

class PtyTerminal {
 public:
  // Starts the program in `directory` on a pseudo-terminal of rows x columns,
  // with `arguments` after its name.
  PtyTerminal(const std::string& program, const std::string& directory, const Environment& environment,
              int rows = 25, int columns = 80, const std::vector<std::string>& arguments = {});
  ~PtyTerminal();  // kills the program if it still runs
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Sends one key's bytes in one write, then lets the program answer.
  void Type(std::string_view key);
  // Each character of text as its own key.
  void TypeText(std::string_view text);

  // Reads the program's output until `condition` holds or the time is up.
  bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s);
  // Waits until `utf8` stands at (row, column), rows and columns from 1.
  bool WaitForText(int row, int column, std::string_view utf8, std::chrono::milliseconds limit = 5s);

  // The cells as UTF-8; width 0 means to the last column.
  std::string Text(int row, int column, int width = 0) const;
  // Bright white on black, as the highlight colour is drawn.
  bool Highlighted(int row, int column) const;
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursorVisible_; }
  // libvterm's shape: 1 block, 2 underline, 0 not set since the start.
  int CursorShape() const { return cursorShape_; }
  bool AlternateScreen() const { return alternateScreen_; }
  int Bells() const { return bells_; }
  // Every byte the program wrote to the terminal.
  const std::string& Received() const { return received_; }
  std::string Dump() const;

  pid_t pid() const { return pid_; }
  // The wait status once the program has ended, nullopt if it runs past the limit.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit = 5s);
  bool Running();
  // The program is stopped (by SIGTSTP or SIGSTOP), as /proc shows it.
  bool Stopped() const;
  // The terminal's line discipline is back in cooked mode with echo.
  bool CookedMode() const;
  void Resize(int rows, int columns);
  // The terminal goes away: the master side is closed.
  void HangUp();

 private:
  // Reads what has arrived within waitMs; false when nothing did.
  bool Pump(int waitMs);
  friend struct EmulatorCallbacks;

  int master_ = -1;
  int slave_ = -1;  // kept open so the modes can be read after the program ends
  pid_t pid_ = -1;
  std::optional<int> status_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string received_;
  int bells_ = 0;
  bool cursorVisible_ = true;
  bool alternateScreen_ = false;
  int cursorShape_ = 0;
};

// A run with standard input from /dev/null and the output streams captured.
struct PlainRun {
  int status = -1;  // as waitpid gives it
  std::string output;
  std::string errors;
};
PlainRun RunWithoutTerminal(const std::string& program, const std::string& directory,
                            const Environment& environment, const std::vector<std::string>& arguments = {});

}  // namespace harness
