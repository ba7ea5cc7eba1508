#include "core/listing.h"

#include "console/entry.h"
#include "core/formats.h"
#include "fields/notice_fields.h"

namespace core {
namespace {

constexpr ListingColumn kPaternal{0, 23, 49}, kMaternal{0, 50, 76}, kGiven{0, 77, 103}, kSalary{0, 104, 109};

}  // namespace

LinePositions::LinePositions(std::string_view line) : line_(line) {
  if (line.size() >= kLast) return;
  padded_ = line;
  padded_.resize(kLast, ' ');
  line_ = padded_;
}

void PutColumns(std::string& out, size_t at, std::span<const ListingColumn> columns, const LinePositions& line) {
  for (const ListingColumn& column : columns) out.replace(at + column.at, column.Width(), line.Of(column));
}

void PutFullName(std::string& out, size_t at, const LinePositions& line) {
  out.replace(at, fields::kFullNameLength, fields::FullName(line.Of(kPaternal), line.Of(kMaternal), line.Of(kGiven)));
}

void PutSalary(std::string& out, size_t at, std::string_view stored) {
  if (stored.size() < 6 || console::LeadingNumber(stored) <= 0) return;
  out.replace(at, 10, " $ " + SalaryWithPoint(stored));
}

std::string SalaryWithPoint(std::string_view stored) {
  return std::string(stored.substr(0, 4)) + "." + std::string(stored.substr(4, 2));
}

// Made again for every page, up to 656 of them: each line is built in its own
// string and moved into place.
std::vector<std::string> BuildPageHeader(const PageHeaderLayout& layout, const ReportInputs& in) {
  std::vector<std::string> lines;
  lines.reserve(9);
  lines.emplace_back(layout.title).append(in.screenDate);
  lines.emplace_back();
  lines.push_back(Using(layout.namePattern, {in.employerName}));
  std::string& numbers = lines.emplace_back();
  numbers.reserve(128);
  AppendUsing(numbers, layout.registrationPattern, {in.registration, in.checkDigit});
  AppendUsing(numbers, layout.guidePattern, {in.guideFirst, in.guideSecond});
  AppendUsing(numbers, layout.pagePattern, {static_cast<long>(in.page)});
  lines.emplace_back();
  lines.emplace_back();
  for (std::string_view heading : layout.columnHeadings) lines.emplace_back(heading);
  return lines;
}

// Made for every notice of the listing, so in one string with its pieces
// copied in place. Its room takes a sequence number too wide for its columns
// and the CR LF the printer adds.
std::string BuildDetailLine(const DetailLayout& layout, int sequence, std::string_view line) {
  const LinePositions positions(line);
  std::string out;
  out.reserve(layout.width + 12);
  AppendUsing(out, layout.sequencePattern, {static_cast<long>(sequence)});
  const size_t sequenceEnd = out.size();
  out.resize(sequenceEnd + layout.width, ' ');
  PutColumns(out, sequenceEnd, layout.copied, positions);
  PutFullName(out, sequenceEnd + layout.fullNameAt, positions);
  if (layout.salaryAt != DetailLayout::kNoSalary) PutSalary(out, sequenceEnd + layout.salaryAt, positions.Of(kSalary));
  return out;
}

std::string BuildTotalLine(std::string_view words, std::string_view count) {
  return std::string(words) + Fixed(count, 6);
}

}  // namespace core
