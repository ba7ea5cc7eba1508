// The screen and keyboard on a Linux terminal: the Screen drawn by an
// AnsiRenderer and the Keyboard read, both through a TtySession.
//
// The terminal must take UTF-8 and draw the box characters one column wide
// (East-Asian ambiguous width set to narrow), or the 80-column grid breaks.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/linux/ansi_renderer.h"
#include "platform/linux/key_decoder.h"
#include "platform/linux/tty_session.h"
#include "platform/machine.h"

namespace platform {

// What a terminal smaller than the screen shows instead of it.
std::string EnlargeMessage(int rows, int columns);

// The 80x25 screen of a terminal. Cells are held until Flush().
class TerminalScreen : public Screen {
 public:
  explicit TerminalScreen(TtySession& terminal) : terminal_(terminal), renderer_(terminal.LinuxConsole(), terminal.BackgroundColourErase()) {}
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
  // Throws away the keys already typed.
  void DropTypedAhead();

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
