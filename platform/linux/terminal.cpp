#include "platform/linux/terminal.h"

#include <algorithm>
#include <csignal>
#include <utility>

#include "platform/enlarge.h"

namespace platform {

std::string EnlargeMessage(int rows, int columns) {
  return "\x1b[0m\x1b[?25l\x1b[2J\x1b[1;1H" + EnlargeRequest(rows, columns);
}

void TerminalScreen::Flush() {
  if (!terminal_.LargeEnough()) {
    std::string out;
    // Sent once, not at each flush. The request wipes the screen, so the renderer must forget what
    // it drew, or the first flush after enlarging would send only the changes.
    if (!enlargeShown_) {
      out = EnlargeMessage(terminal_.Rows(), terminal_.Columns());
      enlargeShown_ = true;
      renderer_.Invalidate();
    }
    out.append(static_cast<size_t>(renderer_.TakeBells()), '\a');
    if (!out.empty()) terminal_.Write(out);
    return;
  }
  enlargeShown_ = false;
  std::string out = renderer_.Render();
  if (!out.empty()) terminal_.Write(out);
}

void TerminalScreen::Redraw() {
  renderer_.Invalidate();
  // Cleared so that a window resized but still too small gets the request again, with its new
  // size.
  enlargeShown_ = false;
  Flush();
}

void TerminalKeyboard::Service() {
  TtySession::Signals signals = terminal_.TakeSignals();
  if (signals.terminate != 0) terminal_.End(signals.terminate);
  if (signals.redraw) screen_.Redraw();
}

// One byte at a time, and only while no key is complete: the bytes of keys
// typed ahead stay with the terminal, where a program started in this one's
// place by exec still finds them.
void TerminalKeyboard::ReadInput() {
  std::string bytes;
  if (!terminal_.Read(bytes, 1)) terminal_.End(SIGHUP);
  decoder_.Feed(bytes);
  lastByte_ = std::chrono::steady_clock::now();
}

std::string TerminalKeyboard::Ready() { return terminal_.LargeEnough() ? decoder_.Next() : ""; }

int TerminalKeyboard::EscapeTimeLeft() const {
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - lastByte_);
  // Stops at 0, since Wait() passes this to poll(), where a negative timeout means no limit.
  return std::max(0, KeyDecoder::kEscapeTimeoutMs - static_cast<int>(waited.count()));
}

std::string TerminalKeyboard::Poll() {
  for (;;) {
    Service();
    if (std::string key = Ready(); !key.empty()) return key;
    if (decoder_.Pending() && EscapeTimeLeft() == 0) {
      decoder_.TimedOut();
      continue;
    }
    switch (terminal_.Await(0)) {
      case TtySession::Wake::kInput: ReadInput(); break;
      case TtySession::Wake::kSignal: break;
      case TtySession::Wake::kTimeout: return "";
    }
  }
}

std::string TerminalKeyboard::Wait() {
  for (;;) {
    Service();
    if (std::string key = Ready(); !key.empty()) return key;
    switch (terminal_.Await(decoder_.Pending() ? EscapeTimeLeft() : -1)) {
      case TtySession::Wake::kInput: ReadInput(); break;
      case TtySession::Wake::kTimeout: decoder_.TimedOut(); break;
      case TtySession::Wake::kSignal: break;
    }
  }
}

void TerminalKeyboard::DropTypedAhead() {
  while (!Poll().empty()) {
  }
}

}  // namespace platform
