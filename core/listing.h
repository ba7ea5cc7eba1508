// Pieces the programs' listings are made of: a detail line is spaces with
// columns of the diskette line copied into them, the full name joined from the
// three names, and the salary in its " $ IIII.DD   " form.
#pragma once

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>


namespace core {

// Positions `first` to `last` of the diskette line (counted from 1, as the
// file's layout counts them) printed from `at` (counted from 0) of the part of
// the detail line after its sequence number.
struct ListingColumn {
  size_t at = 0;
  int first = 0, last = 0;
  constexpr size_t Width() const { return static_cast<size_t>(last - first + 1); }
};

// A diskette line seen by position. A line cut short by a damaged file is
// padded with spaces first, so that every column can be copied whole.
class LinePositions {
 public:
  static constexpr size_t kLast = 167;  // no listing shows the final "9"
  explicit LinePositions(std::string_view line);
  LinePositions(const LinePositions&) = delete;
  LinePositions& operator=(const LinePositions&) = delete;
  std::string_view Of(const ListingColumn& column) const {
    return line_.substr(static_cast<size_t>(column.first - 1), column.Width());
  }

 private:
  std::string padded_;  // only for a short line
  std::string_view line_;
};

// How a program's detail line is laid out after its sequence number.
struct DetailLayout {
  const char* sequencePattern = "####";  // the sequence number's format
  size_t width = 0;                      // columns after the sequence number
  std::span<const ListingColumn> copied;
  // Where the full name of positions 23-49, 50-76 and 77-103 stands.
  size_t fullNameAt = 0;
  // Where the salary of positions 104-109 stands in its 13 columns; kNoSalary: none.
  size_t salaryAt = kNoSalary;
  static constexpr size_t kNoSalary = static_cast<size_t>(-1);
};

// A layout fits when every column it copies is a part of the diskette line a
// listing shows (1 to 167) and stands within its width, and so do the full
// name's 50 columns and the salary's 13.
constexpr bool Fits(const DetailLayout& layout) {
  for (const ListingColumn& column : layout.copied)
    if (column.first < 1 || column.last < column.first || static_cast<size_t>(column.last) > LinePositions::kLast ||
        column.at + column.Width() > layout.width)
      return false;
  if (layout.fullNameAt + 50 > layout.width) return false;
  return layout.salaryAt == DetailLayout::kNoSalary || layout.salaryAt + 13 <= layout.width;
}

// The sequence number, then the layout's columns, full name and salary.
std::string BuildDetailLine(const DetailLayout& layout, int sequence, std::string_view line);

// Each piece goes over the spaces of `out` from `at`, which `out` holds.
// The columns copied from the line, `at` standing for their column 0.
void PutColumns(std::string& out, size_t at, std::span<const ListingColumn> columns, const LinePositions& line);
// The 50-column full name of the line's three names.
void PutFullName(std::string& out, size_t at, const LinePositions& line);
// " $ 0123.45   " for a stored 012345 over 13 columns of spaces; left blank
// when it is not above zero.
void PutSalary(std::string& out, size_t at, std::string_view stored);

// The page lines of a listing; each returns the line without its CR LF.
struct ReportInputs {
  int page = 0;
  std::string employerName;      // 30, from the work file
  std::string registration;      // 10, from the diskette file
  std::string checkDigit;        // 1, from the work file
  std::string guideFirst;        // 2, from the diskette file
  std::string guideSecond;       // 3, from the diskette file
  std::string screenDate;        // DD-MM-AAAA
};

// A listing's page header of nine lines: the title and the screen date, an empty
// line, the employer's name, the numbers line, two empty lines and the three
// lines of column headings. The patterns are core/formats.h templates.
struct PageHeaderLayout {
  std::string_view title;
  std::string_view namePattern;  // takes the employer's name
  // The numbers line is these three printed one after the other; they take the
  // registration number and its check digit, the guide number's two parts, and
  // the page number.
  std::string_view registrationPattern, guidePattern, pagePattern;
  std::string_view columnHeadings[3];
};
std::vector<std::string> BuildPageHeader(const PageHeaderLayout& layout, const ReportInputs& inputs);

// The total line: the program's words, then the six characters of the count.
std::string BuildTotalLine(std::string_view words, std::string_view count);

// The salary IIIIDD as a notice screen shows it: "0085.00" for 008500.
std::string SalaryWithPoint(std::string_view stored);

}  // namespace core
