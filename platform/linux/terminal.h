// The screen and keyboard on a Linux terminal: an ANSI renderer that sends only
// the cells that changed, and the tty itself (raw mode, the alternate screen,
// signals, size) given back on every way out of the program.
//
// The terminal must take UTF-8 and draw the box characters one column wide
// (East-Asian ambiguous width set to narrow), or the 80-column grid breaks.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/key_decoder.h"
#include "platform/machine.h"

namespace platform {

// The bytes that bring a terminal from what it was last sent to a wanted screen.
// Pure: nothing here touches a file descriptor.
class AnsiRenderer {
 public:
  // The Linux console has no DECSCUSR; its own ESC[?Nc sets the cursor's size.
  explicit AnsiRenderer(bool linuxConsole) : linuxConsole_(linuxConsole) {}

  void PutCell(int row, int column, uint8_t byte, uint8_t attribute);
  void PlaceCursor(int row, int column);
  void ShapeCursor(CursorShape shape) { shape_ = shape; }
  void Bell() { ++bells_; }

  // Every changed cell as a run after an explicit cursor move (a terminal's
  // deferred wrap at column 80 is never relied on), in the two colours, as
  // CP437 glyphs in UTF-8; then the cursor; then one BEL per Bell(). The first
  // render, and the first after Invalidate(), clears and draws all 2000 cells.
  std::string Render();
  // The terminal's contents and modes are unknown (resized, resumed, handed
  // back): the next Render() repaints everything.
  void Invalidate();
  // Bells rung since the last render, which they leave to the caller.
  int TakeBells();

 private:
  struct Cell {
    uint8_t byte = ' ';
    uint8_t attribute = kNormalAttribute;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  enum class Colour { kUnknown, kNormal, kHighlight };
  enum class Shape { kUnknown, kBlock, kUnderline };
  enum class Shown { kUnknown, kShown, kHidden };

  void DrawRun(std::string& out, int row, int first, int last);
  void RenderCursor(std::string& out);

  bool linuxConsole_;
  std::array<Cell, kRows * kColumns> wanted_{};
  std::array<Cell, kRows * kColumns> sent_{};
  bool sentKnown_ = false;
  int row_ = 1, column_ = 1;
  CursorShape shape_{};
  Colour sentColour_ = Colour::kUnknown;
  Shape sentShape_ = Shape::kUnknown;
  Shown sentShown_ = Shown::kUnknown;
  int sentRow_ = 0, sentColumn_ = 0;  // where the terminal's cursor is; row 0: not known
  int bells_ = 0;
};

// What a terminal smaller than the screen shows instead of it.
std::string EnlargeMessage(int rows, int columns);

// The controlling terminal, taken over for the life of this object. There is
// one per process: the signal handlers that give it back need its state.
class Terminal {
 public:
  // Opens /dev/tty, puts it in raw mode and installs the handlers that restore
  // it. Refuses, with a one-line reason, when standard input is not a terminal
  // or TERM is unset or "dumb".
  static std::unique_ptr<Terminal> Open(std::string& error);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool LinuxConsole() const { return linuxConsole_; }
  // False while the terminal is smaller than 80x25. A terminal that does not
  // tell its size is taken to be large enough.
  bool LargeEnough();
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  // Writes all the bytes in one loop; the first write also enters the
  // alternate screen, so that the screen changes once. A failed write is
  // dropped: the hang-up behind it is noticed by the next read.
  void Write(std::string_view bytes);

  enum class Wake { kInput, kSignal, kTimeout };
  // Blocks in poll() on the terminal and the signal pipe, at most timeoutMs
  // (-1: no limit).
  Wake Await(int timeoutMs);
  // Appends what the terminal has; false once it has hung up.
  bool Read(std::string& into);

  struct Signals {
    int terminate = 0;    // SIGTERM, SIGHUP, SIGINT or SIGQUIT arrived
    bool redraw = false;  // resized, or continued after a stop
  };
  Signals TakeSignals();

  // Gives the terminal back and ends the process as that signal would.
  [[noreturn]] void End(int signal);
  // Modes, colours, cursor and the main screen as they were; keys typed
  // meanwhile are dropped. Safe to call more than once.
  void Restore();
  // Before exec: the modes as they were, colours and cursor reset, but the
  // alternate screen kept, so that the next program's screen replaces this
  // one without the shell showing in between. Termination signals stay blocked
  // until the next program has its handlers, so none is lost on the way.
  void HandOver();
  // After a failed exec: raw mode and the alternate screen again. The caller
  // redraws.
  void TakeBack();

 private:
  Terminal(int fd, bool linuxConsole);
  void UpdateSize();

  int fd_;
  bool linuxConsole_;
  bool entered_ = false;
  int rows_ = 0, columns_ = 0;
};

// The 80x25 screen of a terminal. Cells are held until Flush().
class TerminalScreen : public Screen {
 public:
  explicit TerminalScreen(Terminal& terminal) : terminal_(terminal), renderer_(terminal.LinuxConsole()) {}
  void PutCell(int row, int column, uint8_t byte, uint8_t attribute) override {
    renderer_.PutCell(row, column, byte, attribute);
  }
  void PlaceCursor(int row, int column) override { renderer_.PlaceCursor(row, column); }
  void ShapeCursor(CursorShape shape) override { renderer_.ShapeCursor(shape); }
  void Bell() override { renderer_.Bell(); }
  // One write with everything that changed; on a terminal that is too small,
  // the request to enlarge it (and the bells) instead.
  void Flush() override;
  // Draws the whole screen again from the cells.
  void Redraw();

 private:
  Terminal& terminal_;
  AnsiRenderer renderer_;
  bool enlargeShown_ = false;
};

// The keyboard of a terminal. Keys are held back while the terminal is too
// small to show the screen they would act on.
class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(Terminal& terminal, TerminalScreen& screen) : terminal_(terminal), screen_(screen) {}
  std::string Poll() override;
  std::string Wait() override;
  // Reads no key, using no processor time, until the process is ended: by a
  // hang-up, a termination signal, or Ctrl+C typed (which ends it as SIGINT
  // would). Every other byte is dropped.
  [[noreturn]] void IgnoreKeysUntilEnd();

 private:
  void Service();
  void ReadInput();
  std::string Ready();
  int EscapeTimeLeft() const;

  Terminal& terminal_;
  TerminalScreen& screen_;
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point lastByte_{};
};

}  // namespace platform
