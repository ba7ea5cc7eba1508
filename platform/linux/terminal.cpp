#include "platform/linux/terminal.h"

#include <algorithm>
#include <csignal>
#include <utility>

#include "platform/cp437.h"

namespace platform {

namespace {

constexpr std::string_view kNormalColour = "\x1b[0;37;40m";
// Bold as well as bright white: 8-colour terminals show only the bold.
constexpr std::string_view kHighlightColour = "\x1b[0;1;97;40m";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";

void MoveTo(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }

}  // namespace

void AnsiRenderer::PutCell(int row, int column, uint8_t byte, uint8_t attribute) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  wanted_[Index(row, column)] = {byte, attribute};
}

void AnsiRenderer::PlaceCursor(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

void AnsiRenderer::Invalidate() {
  sentKnown_ = false;
  sentColour_ = Colour::kUnknown;
  sentShape_ = Shape::kUnknown;
  sentShown_ = Shown::kUnknown;
  sentRow_ = 0;
}

int AnsiRenderer::TakeBells() { return std::exchange(bells_, 0); }

void AnsiRenderer::DrawRun(std::string& out, int row, int first, int last) {
  if (sentShown_ != Shown::kHidden) {
    out += kHideCursor;  // no cursor dancing across the screen while cells change
    sentShown_ = Shown::kHidden;
  }
  MoveTo(out, row, first);
  for (int column = first; column <= last; ++column) {
    const Cell& cell = wanted_[Index(row, column)];
    // The system draws in two colours; any bright foreground is the highlight.
    Colour colour = (cell.attribute & 0x08) != 0 ? Colour::kHighlight : Colour::kNormal;
    if (colour != sentColour_) {
      out += colour == Colour::kHighlight ? kHighlightColour : kNormalColour;
      sentColour_ = colour;
    }
    AppendGlyphUtf8(out, cell.byte);
    sent_[Index(row, column)] = cell;
  }
  sentRow_ = 0;  // the terminal's cursor is somewhere after the run
}

void AnsiRenderer::RenderCursor(std::string& out) {
  if (!shape_.visible) {
    if (sentShown_ != Shown::kHidden) out += kHideCursor;
    sentShown_ = Shown::kHidden;
    return;
  }
  // A hidden cursor is not moved; it is placed when it shows again.
  if (sentRow_ != row_ || sentColumn_ != column_) MoveTo(out, row_, column_);
  sentRow_ = row_;
  sentColumn_ = column_;
  Shape shape = shape_.firstLine == 0 ? Shape::kBlock : Shape::kUnderline;
  if (shape != sentShape_) {
    if (linuxConsole_)
      out += shape == Shape::kBlock ? "\x1b[?8c" : "\x1b[?2c";
    else
      out += shape == Shape::kBlock ? "\x1b[2 q" : "\x1b[4 q";  // steady block, steady underline
    sentShape_ = shape;
  }
  if (sentShown_ != Shown::kShown) out += kShowCursor;
  sentShown_ = Shown::kShown;
}

std::string AnsiRenderer::Render() {
  std::string out;
  bool everything = !sentKnown_;
  if (everything) {
    // Spaces are drawn in the normal colour below; the clear only blanks what
    // lies outside the 80x25 area on a larger terminal.
    out += kNormalColour;
    out += "\x1b[2J";
    sentColour_ = Colour::kNormal;
  }
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns;) {
      auto changed = [&](int c) { return everything || !(wanted_[Index(row, c)] == sent_[Index(row, c)]); };
      if (!changed(column)) {
        ++column;
        continue;
      }
      int last = column;
      while (last < kColumns && changed(last + 1)) ++last;
      DrawRun(out, row, column, last);
      column = last + 1;
    }
  }
  sentKnown_ = true;
  RenderCursor(out);
  out.append(static_cast<size_t>(TakeBells()), '\a');
  return out;
}

std::string EnlargeMessage(int rows, int columns) {
  std::string out = "\x1b[0m\x1b[?25l\x1b[2J\x1b[1;1H";
  out += "Agrande la ventana: se necesitan 80x25 y mide " + std::to_string(columns) + 'x' +
         std::to_string(rows) + '.';
  return out;
}

void TerminalScreen::Flush() {
  if (!terminal_.LargeEnough()) {
    std::string out;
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

void TerminalKeyboard::IgnoreKeysUntilEnd() {
  screen_.Flush();
  for (;;) {
    Service();
    if (terminal_.Await(-1) != TtySession::Wake::kInput) continue;
    std::string bytes;
    if (!terminal_.Read(bytes, 256)) terminal_.End(SIGHUP);
    if (bytes.find('\x03') != std::string::npos) terminal_.End(SIGINT);
  }
}

}  // namespace platform
