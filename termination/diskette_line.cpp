#include "termination/diskette_line.h"

#include "core/formats.h"
#include "termination/notice_record.h"

namespace termination {
namespace {

namespace shared = core::notice;

std::string_view Stored(const core::Record& r, int offset, int length) {
  return std::string_view(r.bytes).substr(static_cast<size_t>(offset), static_cast<size_t>(length));
}

}  // namespace

// Joined in the order of the line: employer, the notice's identification and
// names, fifteen zeros, the date, five spaces, the movement type, the guide,
// the worker key, the cause, eighteen spaces and the closing "9".
std::string TerminationDisketteLine(const core::EmployerHeader& header, const core::Record& notice) {
  std::string line;
  line.reserve(168);
  core::AppendFixed(line, header.registration, 10);
  core::AppendFixed(line, header.checkDigit, 1);
  line += Stored(notice, 0, shared::kProgramFields);
  line.append(15, '0');
  line += Stored(notice, field::kDate, field::kDateLength);
  line += "     02";
  core::AppendFixed(line, header.guideFirst, 2);
  core::AppendFixed(line, header.guideSecond, 3);
  line += Stored(notice, field::kWorkerKey, field::kWorkerKeyLength);
  line += Stored(notice, field::kCause, field::kCauseLength);
  line.append(18, ' ');
  line += '9';
  return line;
}

std::string TerminationSummaryLine(const core::EmployerHeader& header, int count) {
  std::string line(13, '*');
  line.append(43, ' ');
  line += core::ZeroFilled(count, 6);
  line.append(71, ' ');
  core::AppendFixed(line, header.guideFirst, 2);
  core::AppendFixed(line, header.guideSecond, 3);
  line.append(29, ' ');
  line += '9';
  return line;
}

// The eight fields; the reserved bytes stay as the blank record has them.
void TerminationRebuildCopy(const core::Record& from, core::Record& to) {
  struct Span {
    int offset, length;
  };
  static constexpr Span kKept[] = {{0, shared::kProgramFields},
                                   {field::kDate, field::kDateLength},
                                   {field::kWorkerKey, field::kWorkerKeyLength + field::kCauseLength}};
  for (const Span& s : kKept) to.Set(s.offset, s.length, Stored(from, s.offset, s.length));
}

}  // namespace termination
