// The screen and keyboard on a Linux terminal: an ANSI renderer that sends only
// the cells that changed, and the Screen and Keyboard drawn and read through a
// TtySession.
//
// The terminal must take UTF-8 and draw the box characters one column wide
// (East-Asian ambiguous width set to narrow), or the 80-column grid breaks.
#pragma once

#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "platform/linux/key_decoder.h"
#include "platform/linux/tty_session.h"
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

// The 80x25 screen of a terminal. Cells are held until Flush().
class TerminalScreen : public Screen {
 public:
  explicit TerminalScreen(TtySession& terminal) : terminal_(terminal), renderer_(terminal.LinuxConsole()) {}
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
  TtySession& terminal_;
  AnsiRenderer renderer_;
  bool enlargeShown_ = false;
};

// The keyboard of a terminal. Keys are held back while the terminal is too
// small to show the screen they would act on.
class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(TtySession& terminal, TerminalScreen& screen) : terminal_(terminal), screen_(screen) {}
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

  TtySession& terminal_;
  TerminalScreen& screen_;
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point lastByte_{};
};

}  // namespace platform
