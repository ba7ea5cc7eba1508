#include "platform/linux/ansi_renderer.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/cp437.h"

namespace platform {

namespace {

constexpr std::string_view kNormalColour = "\x1b[0;37;40m";
// Bold as well as bright white: 8-colour terminals show only the bold.
constexpr std::string_view kHighlightColour = "\x1b[0;1;97;40m";
// Between the two colours only the brightness differs; black stays set.
constexpr std::string_view kNormalToHighlight = "\x1b[1;97m";
constexpr std::string_view kHighlightToNormal = "\x1b[22;37m";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kEraseToEndOfLine = "\x1b[K";
constexpr std::string_view kEraseScreen = "\x1b[2J";

// Changes shorter than this are not worth comparing with a clear and a
// repaint: the clear alone costs a good part of them.
constexpr size_t kWorthAClear = 200;
// What the move after an erase of characters usually costs.
constexpr size_t kMoveOnAfterErase = 4;

std::string Csi(int count, char final) {
  std::string out = "\x1b[";
  if (count != 1) out += std::to_string(count);
  out += final;
  return out;
}

std::string Absolute(int row, int column) {
  if (row == 1 && column == 1) return "\x1b[H";
  if (column == 1) return "\x1b[" + std::to_string(row) + 'H';
  return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

void KeepShorter(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

// From one column to another on the same row.
std::string Across(int from, int to) {
  if (from == to) return "";
  std::string best = Csi(to, 'G');
  if (to > from) {
    KeepShorter(best, Csi(to - from, 'C'));
  } else {
    KeepShorter(best, Csi(from - to, 'D'));
    if (from - to <= 3) KeepShorter(best, std::string(static_cast<size_t>(from - to), '\b'));
    KeepShorter(best, to == 1 ? std::string("\r") : "\r" + Csi(to - 1, 'C'));
  }
  return best;
}

}  // namespace

void AnsiRenderer::PutCell(int row, int column, uint8_t byte, uint8_t attribute) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  wanted_[CellIndex(row, column)] = {byte, attribute};
}

void AnsiRenderer::PlaceCursor(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

void AnsiRenderer::Invalidate() {
  sentKnown_ = false;
  pen_ = Pen{};
  sentShape_ = Shape::kUnknown;
  sentShown_ = Shown::kUnknown;
}

int AnsiRenderer::TakeBells() { return std::exchange(bells_, 0); }

// The system draws in two colours; any bright foreground is the highlight.
AnsiRenderer::Colour AnsiRenderer::ColourOf(Cell cell) {
  return (cell.attribute & 0x08) != 0 ? Colour::kHighlight : Colour::kNormal;
}

bool AnsiRenderer::NormalBlank(Cell cell) { return cell.byte == ' ' && ColourOf(cell) == Colour::kNormal; }

const Cell& AnsiRenderer::Wanted(int row, int column) const { return wanted_[CellIndex(row, column)]; }

void AnsiRenderer::SetColour(std::string& out, Pen& pen, Colour colour) {
  if (pen.colour == colour) return;
  if (pen.colour == Colour::kNormal)
    out += kNormalToHighlight;
  else if (pen.colour == Colour::kHighlight)
    out += kHighlightToNormal;
  else
    out += colour == Colour::kHighlight ? kHighlightColour : kNormalColour;
  pen.colour = colour;
}

void AnsiRenderer::MoveTo(std::string& out, Pen& pen, int row, int column) {
  if (pen.row == row && pen.column == column) return;
  std::string best = Absolute(row, column);
  if (pen.row != 0) {
    std::string relative;
    if (row < pen.row) relative = Csi(pen.row - row, 'A');
    if (row > pen.row) relative = Csi(row - pen.row, 'B');
    relative += Across(pen.column, column);
    KeepShorter(best, std::move(relative));
  }
  out += best;
  pen.row = row;
  pen.column = column;
}

void AnsiRenderer::DrawCells(std::string& out, Pen& pen, const Cells* shown, int row, int first, int last) const {
  auto put = [&](std::string& to, Pen& at, Cell cell) {
    SetColour(to, at, ColourOf(cell));
    AppendGlyphUtf8(to, cell.byte);
    if (at.column < kColumns)
      ++at.column;
    else
      at = Pen{0, 0, at.colour};  // past column 80 terminals disagree on where it is
  };
  for (int column = first; column <= last; ++column) {
    if (!CellChanged(wanted_, shown, row, column)) continue;
    if (pen.row != row || pen.column != column) {
      std::string move;
      Pen moved = pen;
      MoveTo(move, moved, row, column);
      std::string again;
      Pen overwritten = pen;
      // The cells in between already show what they should: writing them
      // again is as good as a move, and shorter for a gap of a cell or two.
      if (pen.row == row && pen.column != 0 && pen.column < column &&
          column - pen.column < static_cast<int>(move.size())) {
        for (int c = pen.column; c < column; ++c) put(again, overwritten, Wanted(row, c));
      }
      // Either way the cell may need its colour set: count that too.
      Colour colour = ColourOf(Wanted(row, column));
      size_t moveCost = move.size() + (moved.colour == colour ? 0 : kHighlightToNormal.size());
      size_t againCost = again.size() + (overwritten.colour == colour ? 0 : kHighlightToNormal.size());
      if (!again.empty() && againCost < moveCost) {
        out += again;
        pen = overwritten;
      } else {
        out += move;
        pen = moved;
      }
    }
    if (backgroundColourErase_ && NormalBlank(Wanted(row, column))) {
      // Old text blanked in the middle of a row: erasing the characters where
      // the cursor stands leaves it there, so the erase must save more than
      // the move that comes after it costs.
      int end = column;
      for (int c = column + 1; c <= last && NormalBlank(Wanted(row, c)); ++c)
        if (CellChanged(wanted_, shown, row, c)) end = c;
      std::string erase = Csi(end - column + 1, 'X');
      if (erase.size() + kMoveOnAfterErase < static_cast<size_t>(end - column + 1)) {
        SetColour(out, pen, Colour::kNormal);
        out += erase;
        column = end;
        continue;
      }
    }
    put(out, pen, Wanted(row, column));
  }
}

void AnsiRenderer::DrawRow(std::string& out, Pen& pen, const Cells* shown, int row) const {
  ChangedRun changes = ChangedColumns(wanted_, shown, row);
  if (changes.Empty()) return;
  int first = changes.first;
  if (!backgroundColourErase_) {
    DrawCells(out, pen, shown, row, first, kColumns);
    return;
  }
  // From `tail` to the end the row is to be blank in the normal colour: one
  // erase to the end of the line may be shorter than the spaces.
  int tail = kColumns + 1;
  while (tail > 1 && NormalBlank(Wanted(row, tail - 1))) --tail;
  DrawCells(out, pen, shown, row, first, tail - 1);
  int erase = std::max(first, tail);
  while (erase <= changes.last && !CellChanged(wanted_, shown, row, erase)) ++erase;
  if (erase > changes.last) return;

  std::string erased;
  Pen byErasing = pen;
  MoveTo(erased, byErasing, row, erase);
  SetColour(erased, byErasing, Colour::kNormal);  // the erase blanks in the colour in force
  erased += kEraseToEndOfLine;
  std::string written;
  Pen byWriting = pen;
  DrawCells(written, byWriting, shown, row, erase, kColumns);
  if (erased.size() <= written.size()) {
    out += erased;
    pen = byErasing;
  } else {
    out += written;
    pen = byWriting;
  }
}

void AnsiRenderer::DrawScreen(std::string& out, Pen& pen, const Cells* shown) const {
  for (int row = 1; row <= kRows; ++row) DrawRow(out, pen, shown, row);
}

bool AnsiRenderer::ChangedAwayFromCursor(const Cells& shown) const {
  for (int row = 1; row <= kRows; ++row)
    if (row != row_ && !ChangedColumns(wanted_, &shown, row).Empty()) return true;
  return false;
}

void AnsiRenderer::DrawCursor(std::string& out, Pen& pen) {
  if (!shape_.visible) {
    if (sentShown_ != Shown::kHidden) out += kHideCursor;
    sentShown_ = Shown::kHidden;
    return;
  }
  // A hidden cursor is not moved; it is placed when it shows again.
  MoveTo(out, pen, row_, column_);
  // A visible cursor waits for a key, and what is typed is shown in the normal
  // colour: setting it now keeps it out of the keystroke's bytes.
  if (pen.colour == Colour::kHighlight) SetColour(out, pen, Colour::kNormal);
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
  static const Cells kBlank{};
  std::string changes;
  Pen pen = pen_;
  bool cleared = false;
  if (sentKnown_) DrawScreen(changes, pen, &sent_);
  if (!sentKnown_ || changes.size() > kWorthAClear) {
    // The erase blanks in the normal colour, so that only the cells that are
    // not blank need drawing after it; without background-colour erase it
    // blanks in the terminal's own colours and every cell is drawn. It also
    // blanks what lies outside the 80x25 area on a larger terminal.
    std::string fresh;
    Pen afresh = pen_;
    SetColour(fresh, afresh, Colour::kNormal);
    fresh += kEraseScreen;
    DrawScreen(fresh, afresh, backgroundColourErase_ ? &kBlank : nullptr);
    if (!sentKnown_ || fresh.size() < changes.size()) {
      changes = std::move(fresh);
      pen = afresh;
      cleared = true;
    }
  }

  std::string out;
  // No cursor dancing across the screen while cells change; changes on its
  // own row (typing in a field) leave it where it is or just beside it.
  bool hide = !shape_.visible || (!changes.empty() && (cleared || ChangedAwayFromCursor(sent_)));
  if (hide && sentShown_ != Shown::kHidden) {
    out += kHideCursor;
    sentShown_ = Shown::kHidden;
  }
  out += changes;
  sent_ = wanted_;
  sentKnown_ = true;
  pen_ = pen;
  DrawCursor(out, pen_);
  out.append(static_cast<size_t>(TakeBells()), '\a');
  return out;
}

}  // namespace platform
