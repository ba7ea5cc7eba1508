#include "reentry/diskette_line.h"

#include "core/formats.h"
#include "reentry/notice_screen.h"

namespace reentry {
namespace {

using core::Fixed;

// The notice's own part of the line: its first 118 bytes stand at positions
// 12 to 129 as they are stored.
constexpr int kStoredPrefix = field::kUmf + field::kUmfLength;
static_assert(kStoredPrefix == 118);

std::string EmployerKey(const core::EmployerHeader& header) {
  return Fixed(header.registration, 10) + Fixed(header.checkDigit, 1);
}

std::string GuideNumber(const core::EmployerHeader& header) {
  return Fixed(header.guideFirst, 2) + Fixed(header.guideSecond, 3);
}

}  // namespace

std::string ReentryDisketteLine(const core::EmployerHeader& header, const core::Record& notice) {
  std::string line = EmployerKey(header);
  line += notice.Field(0, kStoredPrefix);
  line += "  08";
  line += GuideNumber(header);
  line += notice.Field(field::kWorkerKey, field::kWorkerKeyLength);
  line += ' ';
  line += notice.Field(field::kPopulationKey, field::kPopulationKeyLength);
  line += '9';
  return line;
}

std::string ReentrySummaryLine(const core::EmployerHeader& header, int count) {
  std::string line(13, '*');
  line += std::string(43, ' ');
  line += core::ZeroFilled(count, 6).substr(0, 6);
  line += std::string(71, ' ');
  line += GuideNumber(header);
  line += std::string(29, ' ');
  line += '9';
  return line;
}

void ReentryRebuildCopy(const core::Record& from, core::Record& to) {
  // The reserved bytes are left out: the line builder supplies their places itself.
  static constexpr struct {
    int offset, length;
  } kFields[] = {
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
  for (const auto& f : kFields) to.Set(f.offset, f.length, from.Field(f.offset, f.length));
}

}  // namespace reentry
