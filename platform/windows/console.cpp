#include "platform/windows/console.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/enlarge.h"
#include "platform/windows/console_keys.h"
#include "platform/windows/session_end.h"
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
  ConsoleSession::Size opened;  // the window before it was asked for 80x25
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
  state.opened = {state.buffer.srWindow.Right - state.buffer.srWindow.Left + 1,
                  state.buffer.srWindow.Bottom - state.buffer.srWindow.Top + 1};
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
  // Logoff and shutdown come as messages instead of events where USER32 is loaded.
  WatchSessionEnd([] { OnControl(CTRL_LOGOFF_EVENT); });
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

// A console drawn by a terminal that knows no size but its own (wine's on a
// terminal) answers the sizing calls with success and stays as it is; it
// tells the truth only as its largest window, which is then the size it
// opened with. Elsewhere the largest window says little (Windows Terminal
// gives one far too large, a console with no screen one far too small), so
// only there does it limit what the window shows. nullopt: no limit.
std::optional<ConsoleSession::Size> TerminalLimit() {
  COORD largest = GetLargestConsoleWindowSize(state.output);
  if (largest.X <= 0 || largest.Y <= 0) return std::nullopt;
  if (largest.X != state.opened.columns || largest.Y != state.opened.rows) return std::nullopt;
  return ConsoleSession::Size{largest.X, largest.Y};
}

ConsoleSession::Size ConsoleSession::Visible() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // A console that answers nothing is taken to be large enough, as a
  // terminal that does not tell its size is.
  if (!GetConsoleScreenBufferInfo(state.output, &info)) return {kColumns, kRows};
  Size size{info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
  if (std::optional<Size> limit = TerminalLimit()) {
    size.columns = std::min(size.columns, limit->columns);
    size.rows = std::min(size.rows, limit->rows);
  }
  return size;
}

bool ConsoleSession::LargeEnough() const {
  Size size = Visible();
  return size.columns >= kColumns && size.rows >= kRows;
}

void ConsoleSession::SizeBuffer(int columns, int rows) {
  SizeTo(state.output, COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
         SMALL_RECT{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)});
}

void ConsoleSession::Resized() {
  // Not where the terminal behind the console is too small: it would take
  // the buffer and hide the request's row.
  std::optional<Size> limit = TerminalLimit();
  bool couldHold = !limit || (limit->columns >= kColumns && limit->rows >= kRows);
  if (!LargeEnough() && couldHold) SizeBuffer(kColumns, kRows);
}

void ConsoleScreen::PutCell(int row, int column, uint8_t byte, uint8_t attribute) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  wanted_[CellIndex(row, column)] = {byte, attribute};
}

void ConsoleScreen::PlaceCursor(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

// The console's own bell: MessageBeep would load USER32, and a console
// program with USER32 loaded is sent no logoff or shutdown event.
void ConsoleScreen::RingBells() {
  DWORD put = 0;
  for (; bells_ > 0; --bells_) WriteConsoleW(console_.Output(), L"\a", 1, &put, nullptr);
}

void ConsoleScreen::Flush() {
  HANDLE output = console_.Output();
  if (!console_.LargeEnough()) {
    // The screen would wrap into the rows it lacks; it waits, asking for room,
    // and is drawn whole once there is.
    if (!enlargeShown_) {
      // The buffer is cut to what the window shows, so that the request
      // stands in sight whichever rows of a larger buffer the console shows.
      ConsoleSession::Size size = console_.Visible();
      std::wstring request = Widen(EnlargeRequest(size.rows, size.columns));
      size.columns = std::clamp(size.columns, 1, kColumns);
      size.rows = std::clamp(size.rows, 1, kRows);
      COORD shape{static_cast<SHORT>(size.columns), static_cast<SHORT>(size.rows)};
      SMALL_RECT area{0, 0, static_cast<SHORT>(size.columns - 1), static_cast<SHORT>(size.rows - 1)};
      console_.SizeBuffer(size.columns, size.rows);
      std::vector<CHAR_INFO> cells(static_cast<size_t>(size.columns * size.rows));
      for (CHAR_INFO& cell : cells) cell = CHAR_INFO{{L' '}, 0x07};
      for (size_t i = 0; i < request.size() && i < cells.size(); ++i) cells[i].Char.UnicodeChar = request[i];
      WriteConsoleOutputW(output, cells.data(), shape, COORD{0, 0}, &area);
      CONSOLE_CURSOR_INFO hidden{25, FALSE};
      SetConsoleCursorInfo(output, &hidden);
      enlargeShown_ = true;
      sentKnown_ = false;
      cursorKnown_ = false;
    }
    RingBells();
    return;
  }
  enlargeShown_ = false;
  int top = kRows + 1, bottom = 0, left = kColumns + 1, right = 0;
  for (int row = 1; row <= kRows; ++row) {
    ChangedRun changes = ChangedColumns(wanted_, sentKnown_ ? &sent_ : nullptr, row);
    if (changes.Empty()) continue;
    top = std::min(top, row);
    bottom = row;
    left = std::min(left, changes.first);
    right = std::max(right, changes.last);
  }
  if (bottom > 0) {
    int width = right - left + 1, height = bottom - top + 1;
    std::vector<CHAR_INFO> cells(static_cast<size_t>(width * height));
    for (int row = top; row <= bottom; ++row)
      for (int column = left; column <= right; ++column) {
        const Cell& cell = wanted_[CellIndex(row, column)];
        CHAR_INFO& out = cells[static_cast<size_t>((row - top) * width + (column - left))];
        out.Char.UnicodeChar = static_cast<WCHAR>(Cp437Glyph(cell.byte));
        // The system draws in two colours; any bright foreground is the highlight.
        out.Attributes = (cell.attribute & 0x08) != 0 ? 0x0F : 0x07;
        sent_[CellIndex(row, column)] = cell;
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
  RingBells();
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
    console_.Resized();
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
  // Keys wait while the screen they answer cannot be seen.
  if (keys_.empty() || !console_.LargeEnough()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

// Not every way a window grows is told as an event (a smaller font in the
// classic console, say), so a window too small is looked at again twice a
// second.
constexpr int kSizeCheckMs = 500;

void ConsoleKeyboard::CheckSize() {
  if (console_.LargeEnough()) return;
  ULONGLONG now = GetTickCount64();
  if (now - sizeChecked_ < kSizeCheckMs) return;
  sizeChecked_ = now;
  console_.Resized();
  if (console_.LargeEnough()) screen_.Redraw();
}

std::string ConsoleKeyboard::Poll() {
  for (;;) {
    Service();
    CheckSize();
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
    CheckSize();
    if (std::string key = TakeKey(); !key.empty()) return key;
    if (console_.Await(console_.LargeEnough() ? -1 : kSizeCheckMs) == ConsoleSession::Wake::kInput) ReadOneEvent();
  }
}

void ConsoleKeyboard::DropTypedAhead() {
  FlushConsoleInputBuffer(console_.Input());
  keys_.clear();
}

}  // namespace platform
