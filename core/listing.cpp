#include "core/listing.h"

#include "console/entry.h"
#include "core/formats.h"
#include "fields/notice_fields.h"

namespace core {
namespace {

constexpr ListingColumn kPaternal{0, 23, 49}, kMaternal{0, 50, 76}, kGiven{0, 77, 103}, kSalary{0, 104, 109};

}  // namespace

LinePositions::LinePositions(std::string_view line) : bytes_(line.data()) {
  if (line.size() >= kLast) return;
  std::memset(padded_, ' ', kLast);
  line.copy(padded_, kLast);
  bytes_ = padded_;
}

void PutColumns(char* blank, std::span<const ListingColumn> columns, const LinePositions& line) {
  for (const ListingColumn& column : columns) std::memcpy(blank + column.at, line.Of(column).data(), column.Width());
}

void PutFullName(char* blank, const LinePositions& line) {
  fields::WriteFullName(blank, line.Of(kPaternal), line.Of(kMaternal), line.Of(kGiven));
}

void PutSalary(char* blank, std::string_view stored) {
  if (stored.size() < 6 || console::LeadingNumber(stored) <= 0) return;
  blank[1] = '$';
  stored.copy(blank + 3, 4);
  blank[7] = '.';
  stored.substr(4, 2).copy(blank + 8, 2);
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
  char* blank = out.data() + sequenceEnd;
  PutColumns(blank, layout.copied, positions);
  PutFullName(blank + layout.fullNameAt, positions);
  if (layout.salaryAt != DetailLayout::kNoSalary) PutSalary(blank + layout.salaryAt, positions.Of(kSalary));
  return out;
}

std::string BuildTotalLine(std::string_view words, std::string_view count) {
  return std::string(words) + Fixed(count, 6);
}

}  // namespace core
