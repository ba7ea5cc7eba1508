// The diskette file's lines and the work file's rebuild and deletion mark, made
// from tables a program declares next to its record layout. Every program's
// line is 168 characters: the employer's registration number and check digit,
// pieces of the notice record and constants, the guide number at 134 to 138 and
// a "9" at the end; only the pieces differ.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/records.h"

namespace core {

inline constexpr size_t kDisketteLineLength = 168;

// One piece of a notice line: a span of the record, or a constant text, placed
// at a line position counted from 1 as the file's layout counts them. The
// registration number, its check digit, the guide number and the final "9"
// are the core's and need no piece.
struct LinePiece {
  size_t position = 0;
  RecordSpan from{};              // used when text is empty
  std::string_view text = {};     // a constant
};

// A span fits when it lies within the record; a piece when it stands within
// the line from position 1, whatever it holds.
constexpr bool Fits(const RecordSpan& span) {
  return span.offset >= 0 && span.length >= 0 && span.offset + span.length <= kRecordLength;
}
constexpr bool Fits(std::span<const RecordSpan> spans) {
  for (const RecordSpan& span : spans)
    if (!Fits(span)) return false;
  return true;
}
constexpr bool Fits(const LinePiece& piece, size_t lineLength = kDisketteLineLength) {
  const size_t width = piece.text.empty() ? static_cast<size_t>(piece.from.length) : piece.text.size();
  return piece.position >= 1 && piece.position - 1 + width <= lineLength && (!piece.text.empty() || Fits(piece.from));
}
constexpr bool Fits(std::span<const LinePiece> pieces) {
  for (const LinePiece& piece : pieces)
    if (!Fits(piece)) return false;
  return true;
}

std::string BuildNoticeLine(std::span<const LinePiece> pieces, const EmployerHeader& header, const Record& notice);
// Thirteen asterisks, the count zero-filled to six digits at 57, the guide number.
std::string SummaryLine(const EmployerHeader& header, int count);

// Copies the spans of `from` into `to`, leaving every other byte of `to`.
void CopySpans(std::span<const RecordSpan> spans, const Record& from, Record& to);
// Writes spaces over the spans.
void BlankSpans(std::span<const RecordSpan> spans, Record& notice);

// Spans that touch are joined into one, so the rebuild copies each run once.
// `Joined<kFields>()` in a constexpr gives the runs and how many there are.
template <size_t N>
struct JoinedSpans {
  RecordSpan runs[N]{};
  size_t count = 0;
  constexpr std::span<const RecordSpan> Runs() const { return {runs, count}; }
};
template <size_t N>
constexpr JoinedSpans<N> Joined(const RecordSpan (&spans)[N]) {
  JoinedSpans<N> joined;
  for (const RecordSpan& s : spans) {
    RecordSpan* last = joined.count > 0 ? &joined.runs[joined.count - 1] : nullptr;
    if (last != nullptr && last->offset + last->length == s.offset) {
      last->length += s.length;
    } else {
      joined.runs[joined.count++] = s;
    }
  }
  return joined;
}

}  // namespace core
