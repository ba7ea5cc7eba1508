#include "platform/windows/console.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/cp437.h"
#include "platform/windows/console_keys.h"
#include "platform/windows/text.h"

namespace platform {
namespace {

// What the control handler needs to give the console back. Written before the
// handler is installed; the handler then only reads it, except the flags.
struct ConsoleState {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;    // the buffer drawn on
  HANDLE original = INVALID_HANDLE_VALUE;  // the buffer shown before, when ours replaced it
  HANDLE terminateEvent = nullptr;
  DWORD inputMode = 0, outputMode = 0;
  CONSOLE_SCREEN_BUFFER_INFO buffer{};
  CONSOLE_CURSOR_INFO cursor{};
  volatile LONG owned = 0;
  volatile LONG terminate = 0;
  volatile LONG waitingForProgram = 0;
};
ConsoleState state;

// A program started from another of the system finds the screen buffer that
// one made; only the first program of a console makes one.
constexpr wchar_t kInheritedScreen[] = L"NOTICE_CAPTURE_SCREEN";

void SizeTo(HANDLE output, COORD size, SMALL_RECT window) {
  // The window must fit the buffer at every step: shrink it, size the
  // buffer, then open the window.
  SMALL_RECT corner{0, 0, 0, 0};
  SetConsoleWindowInfo(output, TRUE, &corner);
  SetConsoleScreenBufferSize(output, size);
  SetConsoleWindowInfo(output, TRUE, &window);
}

void GiveBack() {
  if (InterlockedExchange(&state.owned, 0) == 0) return;
  SetConsoleMode(state.input, state.inputMode);
  if (state.original != INVALID_HANDLE_VALUE) {
    SetConsoleActiveScreenBuffer(state.original);
  } else {
    SetConsoleMode(state.output, state.outputMode);
    SetConsoleTextAttribute(state.output, state.buffer.wAttributes);
    SizeTo(state.output, state.buffer.dwSize, state.buffer.srWindow);
    SetConsoleCursorPosition(state.output, state.buffer.dwCursorPosition);
  }
  SetConsoleCursorInfo(state.output, &state.cursor);
  // Keys typed at a screen that is gone must not reach the shell.
  FlushConsoleInputBuffer(state.input);
}

BOOL WINAPI OnControl(DWORD event) {
  bool keyEvent = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  if (state.waitingForProgram) {
    if (keyEvent) return TRUE;
    Sleep(INFINITE);  // the program in front ends in order, and this one with it
  }
  if (InterlockedExchange(&state.terminate, 1) != 0) {
    // Asked twice: the program is not reaching a key wait, so end it here.
    GiveBack();
    ExitProcess(STATUS_CONTROL_C_EXIT);
  }
  SetEvent(state.terminateEvent);
  if (keyEvent) return TRUE;
  // Returning would end the process at once; the main thread ends it in
  // order at its next key wait, within the time Windows allows.
  Sleep(INFINITE);
  return TRUE;
}

void GiveBackAtExit() { GiveBack(); }

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  GiveBack();
  return EXCEPTION_CONTINUE_SEARCH;
}

HANDLE OpenConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                     nullptr);
}

}  // namespace

std::unique_ptr<ConsoleSession> ConsoleSession::Open(std::string& error) {
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) {
    error = "la entrada no es una consola: use una ventana de consola";
    return nullptr;
  }
  if (state.input != INVALID_HANDLE_VALUE) {
    error = "este programa ya usa la consola";
    return nullptr;
  }
  HANDLE input = OpenConsole(L"CONIN$");
  HANDLE shown = OpenConsole(L"CONOUT$");
  if (input == INVALID_HANDLE_VALUE || shown == INVALID_HANDLE_VALUE) {
    error = "no se pudo abrir la consola";
    return nullptr;
  }
  state.input = input;
  GetConsoleMode(input, &state.inputMode);
  GetConsoleMode(shown, &state.outputMode);
  GetConsoleScreenBufferInfo(shown, &state.buffer);
  GetConsoleCursorInfo(shown, &state.cursor);
  state.output = shown;
  state.original = INVALID_HANDLE_VALUE;
  if (EnvironmentValue(kInheritedScreen).empty()) {
    // A screen of its own, as a terminal's alternate screen: what the console
    // showed before comes back whole at the end.
    HANDLE own = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (own != INVALID_HANDLE_VALUE && SetConsoleActiveScreenBuffer(own)) {
      state.original = shown;
      state.output = own;
      SetEnvironmentVariableW(kInheritedScreen, L"1");
    } else if (own != INVALID_HANDLE_VALUE) {
      CloseHandle(own);
    }
  }
  state.terminateEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Keys as keys: no line editing, no echo, Ctrl+C typed as character 3.
  SetConsoleMode(input, ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT);
  SetConsoleMode(state.output, ENABLE_PROCESSED_OUTPUT);
  SizeTo(state.output, COORD{kColumns, kRows}, SMALL_RECT{0, 0, kColumns - 1, kRows - 1});
  state.owned = 1;
  SetConsoleCtrlHandler(OnControl, TRUE);
  static bool registered = false;
  if (!registered) std::atexit(GiveBackAtExit);
  registered = true;
  SetUnhandledExceptionFilter(OnCrash);
  return std::unique_ptr<ConsoleSession>(new ConsoleSession(input, state.output));
}

ConsoleSession::ConsoleSession(void* input, void* output) : input_(input), output_(output) {}

ConsoleSession::~ConsoleSession() {
  Restore();
  SetConsoleCtrlHandler(OnControl, FALSE);
  if (state.original != INVALID_HANDLE_VALUE) {
    CloseHandle(state.output);
    CloseHandle(state.original);
  } else {
    CloseHandle(state.output);
  }
  CloseHandle(state.input);
  CloseHandle(state.terminateEvent);
  state = ConsoleState{};
}

ConsoleSession::Wake ConsoleSession::Await(int timeoutMs) {
  HANDLE handles[] = {state.terminateEvent, state.input};
  DWORD result = WaitForMultipleObjects(2, handles, FALSE, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
  if (result == WAIT_OBJECT_0) return Wake::kTerminate;
  if (result == WAIT_OBJECT_0 + 1) return Wake::kInput;
  if (result == WAIT_TIMEOUT) return Wake::kTimeout;
  // The console is gone: nothing more can be typed, so the program ends in order.
  InterlockedExchange(&state.terminate, 1);
  return Wake::kTerminate;
}

bool ConsoleSession::TerminateRequested() const { return state.terminate != 0; }

bool ConsoleEndRequested() { return state.terminate != 0; }

void ConsoleSession::End() {
  GiveBack();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

void ConsoleSession::Restore() { GiveBack(); }

void ConsoleSession::SetWaitingForProgram(bool waiting) { InterlockedExchange(&state.waitingForProgram, waiting ? 1 : 0); }

namespace {
int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
}  // namespace

void ConsoleScreen::PutCell(int row, int column, uint8_t byte, uint8_t attribute) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  wanted_[Index(row, column)] = {byte, attribute};
}

void ConsoleScreen::PlaceCursor(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

void ConsoleScreen::Flush() {
  HANDLE output = console_.Output();
  int top = kRows + 1, bottom = 0, left = kColumns + 1, right = 0;
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column)
      if (!sentKnown_ || !(wanted_[Index(row, column)] == sent_[Index(row, column)])) {
        top = std::min(top, row);
        bottom = std::max(bottom, row);
        left = std::min(left, column);
        right = std::max(right, column);
      }
  if (bottom > 0) {
    int width = right - left + 1, height = bottom - top + 1;
    std::vector<CHAR_INFO> cells(static_cast<size_t>(width * height));
    for (int row = top; row <= bottom; ++row)
      for (int column = left; column <= right; ++column) {
        const Cell& cell = wanted_[Index(row, column)];
        CHAR_INFO& out = cells[static_cast<size_t>((row - top) * width + (column - left))];
        out.Char.UnicodeChar = static_cast<WCHAR>(Cp437Glyph(cell.byte));
        // The system draws in two colours; any bright foreground is the highlight.
        out.Attributes = (cell.attribute & 0x08) != 0 ? 0x0F : 0x07;
        sent_[Index(row, column)] = cell;
      }
    SMALL_RECT area{static_cast<SHORT>(left - 1), static_cast<SHORT>(top - 1), static_cast<SHORT>(right - 1),
                    static_cast<SHORT>(bottom - 1)};
    WriteConsoleOutputW(output, cells.data(), COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)}, COORD{0, 0},
                        &area);
    sentKnown_ = true;
  }
  if (!cursorKnown_ || !(shape_ == sentShape_)) {
    // The size is the share of the cell the cursor fills: overwrite a block,
    // insert and entry an underline.
    CONSOLE_CURSOR_INFO info{shape_.firstLine == 0 ? 100u : 25u, shape_.visible ? TRUE : FALSE};
    SetConsoleCursorInfo(output, &info);
    sentShape_ = shape_;
  }
  if (shape_.visible && (!cursorKnown_ || sentRow_ != row_ || sentColumn_ != column_)) {
    SetConsoleCursorPosition(output, COORD{static_cast<SHORT>(column_ - 1), static_cast<SHORT>(row_ - 1)});
    sentRow_ = row_;
    sentColumn_ = column_;
  }
  cursorKnown_ = true;
  for (; bells_ > 0; --bells_) MessageBeep(0xFFFFFFFF);
}

void ConsoleScreen::Redraw() {
  sentKnown_ = false;
  cursorKnown_ = false;
  Flush();
}

void ConsoleKeyboard::Service() {
  if (console_.TerminateRequested()) console_.End();
}

void ConsoleKeyboard::ReadOneEvent() {
  INPUT_RECORD record{};
  DWORD got = 0;
  if (!ReadConsoleInputW(console_.Input(), &record, 1, &got)) console_.End();  // the console is gone
  if (got == 0) return;
  if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    // The console redrew itself; ours may be partly lost.
    screen_.Redraw();
    return;
  }
  if (record.EventType != KEY_EVENT) return;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  KeyPress press{key.bKeyDown != FALSE, key.wVirtualKeyCode, key.wVirtualScanCode,
                 static_cast<char16_t>(key.uChar.UnicodeChar), key.dwControlKeyState, key.wRepeatCount};
  std::string typed = KeyFor(press);
  if (typed.empty()) return;
  for (int i = 0; i < std::max<int>(1, press.repeat); ++i) keys_.push_back(typed);
}

std::string ConsoleKeyboard::TakeKey() {
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::string ConsoleKeyboard::Poll() {
  for (;;) {
    Service();
    if (std::string key = TakeKey(); !key.empty()) return key;
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(console_.Input(), &waiting) || waiting == 0) return "";
    ReadOneEvent();
  }
}

std::string ConsoleKeyboard::Wait() {
  screen_.Flush();
  for (;;) {
    Service();
    if (std::string key = TakeKey(); !key.empty()) return key;
    if (console_.Await(-1) == ConsoleSession::Wake::kInput) ReadOneEvent();
  }
}

void ConsoleKeyboard::IgnoreKeysUntilEnd() {
  screen_.Flush();
  for (;;) {
    Service();
    if (console_.Await(-1) != ConsoleSession::Wake::kInput) continue;
    ReadOneEvent();
    for (const std::string& key : keys_)
      if (key == "\x03") console_.End();
    keys_.clear();
  }
}

}  // namespace platform
