// The screen and keyboard in a Windows console: the console held for the life
// of the program (its modes, buffer size and cursor given back on every way
// out), the 80x25 cells drawn with WriteConsoleOutputW, and the keys read with
// ReadConsoleInputW.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/changed_cells.h"
#include "platform/machine.h"

namespace platform {

// There is one per process: the console control handler needs its state.
class ConsoleSession {
 public:
  // Takes the console: no line input, no echo, Ctrl+C as a key, an 80x25
  // buffer and window. Refuses, with a one-line reason, when standard input
  // is not a console.
  static std::unique_ptr<ConsoleSession> Open(std::string& error);
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  void* Input() const { return input_; }
  void* Output() const { return output_; }

  enum class Wake { kInput, kTerminate, kTimeout };
  // Blocks, using no processor time, until input is waiting, the program is
  // asked to end (Ctrl+Break, the window closed, logoff, shutdown), or
  // timeoutMs passes (-1: no limit).
  Wake Await(int timeoutMs);
  bool TerminateRequested() const;
  // Gives the console back and ends the process as a console control event
  // ends it. Stored notices are on the disk already: files are never held
  // in a user-space buffer.
  [[noreturn]] void End();
  // Modes, buffer size, window and cursor as they were. Safe to call twice.
  void Restore();
  // While another program runs in this console, this one only waits for it:
  // a control event is that program's to answer.
  void SetWaitingForProgram(bool waiting);

  // The columns and rows the window shows. A console drawn by a terminal
  // (Windows Terminal, wine's) may ignore the calls that size it; what it
  // shows is read from it, not assumed from the calls' success.
  struct Size {
    int columns = 0, rows = 0;
  };
  Size Visible() const;
  bool LargeEnough() const;
  // The window changed, or may have: asks again for 80x25 where the console
  // could show it.
  void Resized();
  // The buffer and window of the screen, smaller than 80x25 only while the
  // window cannot show the screen.
  void SizeBuffer(int columns, int rows);

 private:
  ConsoleSession(void* input, void* output);
  void* input_;
  void* output_;
};

// Whether the program has been asked to end, for the waits that read no key
// (a printer's job followed until it prints); false without a console.
bool ConsoleEndRequested();

// The 80x25 screen; cells are held until Flush(), which writes the rectangle
// that holds every changed cell in one call.
class ConsoleScreen : public Screen {
 public:
  explicit ConsoleScreen(ConsoleSession& console) : console_(console) {}
  void PutCell(int row, int column, uint8_t byte, uint8_t attribute) override;
  void PlaceCursor(int row, int column) override;
  void ShapeCursor(CursorShape shape) override { shape_ = shape; }
  void Bell() override { ++bells_; }
  void Flush() override;
  // Draws every cell again (the console was resized or written by others).
  void Redraw();

 private:
  void RingBells();
  ConsoleSession& console_;
  Cells wanted_{};
  Cells sent_{};
  bool sentKnown_ = false;
  int row_ = 1, column_ = 1;
  CursorShape shape_{};
  bool cursorKnown_ = false;
  CursorShape sentShape_{};
  int sentRow_ = 0, sentColumn_ = 0;
  int bells_ = 0;
  bool enlargeShown_ = false;
};

// The console's keyboard. One input event is read at a time, and only while
// no key is waiting, so that keys typed ahead stay in the console for the
// program started next.
class ConsoleKeyboard : public Keyboard {
 public:
  ConsoleKeyboard(ConsoleSession& console, ConsoleScreen& screen) : console_(console), screen_(screen) {}
  std::string Poll() override;
  std::string Wait() override;
  // Throws away the keys already typed, in the console and read.
  void DropTypedAhead();

 private:
  void Service();
  // While the window is too small: asks for 80x25 again now and then, and
  // draws the screen once the window holds it.
  void CheckSize();
  void ReadOneEvent();
  // The oldest key read, or "".
  std::string TakeKey();

  ConsoleSession& console_;
  ConsoleScreen& screen_;
  std::deque<std::string> keys_;
  unsigned long long sizeChecked_ = 0;  // GetTickCount64 of the last look
};

}  // namespace platform
