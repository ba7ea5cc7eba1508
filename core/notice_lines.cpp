#include "core/notice_lines.h"

#include "core/formats.h"

namespace core {
namespace {

constexpr size_t kGuidePosition = 134, kCountPosition = 57;

// A text shorter than its place leaves the line's spaces after it; a longer
// one is cut.
void Put(std::string& line, size_t position, std::string_view text, size_t width) {
  text.copy(line.data() + position - 1, width);
}

std::string_view Stored(const Record& record, RecordSpan span) {
  return std::string_view(record.bytes).substr(static_cast<size_t>(span.offset), static_cast<size_t>(span.length));
}

std::string Blank(const EmployerHeader& header) {
  std::string line(kDisketteLineLength, ' ');
  Put(line, kGuidePosition, header.guideFirst, 2);
  Put(line, kGuidePosition + 2, header.guideSecond, 3);
  line.back() = '9';
  return line;
}

}  // namespace

std::string BuildNoticeLine(std::span<const LinePiece> pieces, const EmployerHeader& header, const Record& notice) {
  std::string line = Blank(header);
  Put(line, 1, header.registration, 10);
  Put(line, 11, header.checkDigit, 1);
  for (const LinePiece& piece : pieces) {
    if (piece.text.empty()) {
      Put(line, piece.position, Stored(notice, piece.from), static_cast<size_t>(piece.from.length));
    } else {
      Put(line, piece.position, piece.text, piece.text.size());
    }
  }
  return line;
}

std::string SummaryLine(const EmployerHeader& header, int count) {
  std::string line = Blank(header);
  line.replace(0, 13, 13, '*');
  Put(line, kCountPosition, ZeroFilled(count, 6), 6);
  return line;
}

void CopySpans(std::span<const RecordSpan> spans, const Record& from, Record& to) {
  for (const RecordSpan& span : spans) to.Set(span.offset, span.length, Stored(from, span));
}

void BlankSpans(std::span<const RecordSpan> spans, Record& notice) {
  for (const RecordSpan& span : spans) notice.Set(span.offset, span.length, "");
}

}  // namespace core
