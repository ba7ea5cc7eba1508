#include "reentry/diskette_line.h"

#include <array>
#include <utility>

#include "core/formats.h"
#include "reentry/notice_screen.h"

namespace reentry {
namespace {

// Both run once for every notice of an export (the lines are written, then made
// again to compare with what was read back): each line is one string of spaces
// with its pieces copied into their places.
constexpr size_t kLineLength = 168;

// The notice's own part of the line: its first 118 bytes stand at positions
// 12 to 129 as they are stored.
constexpr int kStoredPrefix = field::kUmf + field::kUmfLength;
static_assert(kStoredPrefix == 118);

struct Piece {
  int offset, length;  // in the record
  size_t at;           // in the line, from 0
};
constexpr Piece kFromNotice[] = {
    {0, kStoredPrefix, 11},
    {field::kWorkerKey, field::kWorkerKeyLength, 138},
    {field::kPopulationKey, field::kPopulationKeyLength, 149},
};
constexpr size_t kRegistrationAt = 0, kCheckDigitAt = 10, kCodeAt = 131, kGuideAt = 133;
constexpr size_t kCountAt = 56;  // in the summary line

std::string_view Stored(const core::Record& record, int offset, int length) {
  return std::string_view(record.bytes).substr(static_cast<size_t>(offset), static_cast<size_t>(length));
}

// A text shorter than its place leaves the line's spaces after it; a longer
// one is cut.
void Put(std::string& line, size_t at, std::string_view text, int width) {
  text.copy(line.data() + at, static_cast<size_t>(width));
}

void PutGuideNumber(std::string& line, const core::EmployerHeader& header) {
  Put(line, kGuideAt, header.guideFirst, 2);
  Put(line, kGuideAt + 2, header.guideSecond, 3);
}

}  // namespace

std::string ReentryDisketteLine(const core::EmployerHeader& header, const core::Record& notice) {
  std::string line(kLineLength, ' ');
  Put(line, kRegistrationAt, header.registration, 10);
  Put(line, kCheckDigitAt, header.checkDigit, 1);
  for (const Piece& piece : kFromNotice) Put(line, piece.at, Stored(notice, piece.offset, piece.length), piece.length);
  line.replace(kCodeAt, 2, "08");
  PutGuideNumber(line, header);
  line[kLineLength - 1] = '9';
  return line;
}

std::string ReentrySummaryLine(const core::EmployerHeader& header, int count) {
  std::string line(kLineLength, ' ');
  line.replace(0, 13, 13, '*');
  Put(line, kCountAt, core::ZeroFilled(count, 6), 6);
  PutGuideNumber(line, header);
  line[kLineLength - 1] = '9';
  return line;
}

namespace {

struct Span {
  int offset, length;
};
// The reserved bytes are left out: the line builder supplies their places itself.
constexpr Span kCopiedFields[] = {
    {0, core::notice::kProgramFields},
    {field::kSalary, field::kSalaryLength},
    {field::kZeros, field::kZerosLength},
    {field::kWorkerType, 1},
    {field::kSalaryType, 1},
    {field::kReducedWeek, 1},
    {field::kMovementDate, field::kMovementDateLength},
    {field::kUmf, field::kUmfLength},
    {field::kWorkerKey, field::kWorkerKeyLength},
    {field::kPopulationKey, field::kPopulationKeyLength},
};

// Fields that touch are copied as one run: the rebuild copies every notice.
constexpr auto kCopiedRuns = [] {
  std::array<Span, std::size(kCopiedFields)> runs{};
  size_t count = 0;
  for (Span f : kCopiedFields) {
    if (count > 0 && runs[count - 1].offset + runs[count - 1].length == f.offset) {
      runs[count - 1].length += f.length;
    } else {
      runs[count++] = f;
    }
  }
  return std::pair{runs, count};
}();

}  // namespace

void ReentryRebuildCopy(const core::Record& from, core::Record& to) {
  const auto& [runs, count] = kCopiedRuns;
  for (size_t i = 0; i < count; ++i) to.Set(runs[i].offset, runs[i].length, Stored(from, runs[i].offset, runs[i].length));
}

}  // namespace reentry
