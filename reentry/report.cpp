#include "reentry/report.h"

#include <cstdint>
#include <cstring>

#include "console/entry.h"
#include "core/formats.h"
#include "fields/notice_fields.h"

namespace reentry {
namespace {

using core::AppendFixed;
using core::AppendUsing;
using core::Fixed;
using core::Using;

// After its sequence number a detail line is 149 columns of spaces with pieces
// of the diskette line copied into them; `at` counts from the sequence's end.
// Positions of the diskette line count from 1, as the file's layout counts them.
struct Column {
  size_t at;
  int first, last;
  size_t Width() const { return static_cast<size_t>(last - first + 1); }
};
constexpr size_t kAfterSequence = 149;
constexpr size_t kLastPosition = 167;  // the listing shows nothing after it
constexpr Column kCopied[] = {
    {2, 12, 21},      // social security number
    {14, 22, 22},     // its check digit
    {17, 150, 167},   // population key
    {106, 116, 116},  // worker type
    {112, 117, 117},  // salary type
    {120, 118, 118},  // reduced week
    {125, 119, 126},  // movement date
    {134, 127, 129},  // UMF
    {139, 139, 148},  // worker key
};
// The names share one column; each follows the one before it.
constexpr Column kNames[] = {{37, 23, 49}, {37, 50, 76}, {37, 77, 103}};
constexpr Column kSalary{92, 104, 109}, kSalaryWhole{92, 104, 107}, kSalaryCents{97, 108, 109};
constexpr size_t kDollarSign = 90, kDecimalPoint = 96;

// The line's positions 1 to 167. A line cut short by a damaged file is padded
// with spaces first, so that every column can be copied whole.
struct Positions {
  explicit Positions(std::string_view line) : bytes(line.data()) {
    if (line.size() >= kLastPosition) return;
    std::memset(padded, ' ', kLastPosition);
    line.copy(padded, kLastPosition);
    bytes = padded;
  }
  std::string_view Of(const Column& column) const { return {bytes + column.first - 1, column.Width()}; }
  const char* bytes;
  char padded[kLastPosition];
};

void Put(char* blank, const Column& column, const Positions& line) {
  std::memcpy(blank + column.at, line.bytes + column.first - 1, column.Width());
}

void PutFullName(char* blank, const Positions& line) {
  fields::WriteFullName(blank + kNames[0].at, line.Of(kNames[0]), line.Of(kNames[1]), line.Of(kNames[2]));
}

// " $ 0123.45   " for a stored 012345; left blank when it is not above zero.
void PutSalary(char* blank, const Positions& line) {
  if (console::LeadingNumber(line.Of(kSalary)) <= 0) return;
  blank[kDollarSign] = '$';
  Put(blank, kSalaryWhole, line);
  blank[kDecimalPoint] = '.';
  Put(blank, kSalaryCents, line);
}

}  // namespace

// Made again for every page, up to 656 of them: each line is built in its own
// string and moved into place.
std::vector<std::string> ReentryPageHeader(const core::ReportInputs& in) {
  std::vector<std::string> lines;
  lines.reserve(9);
  lines.emplace_back(
      "PELDRANO                          COMUNICACION DE MOVIMIENTOS DE"
      " REINGRESO  EN  VALDORIQUENTAMASPIROL                  ");
  lines.back() += in.screenDate;
  lines.emplace_back();
  lines.push_back(Using("NOMBRE DE LA EMPRESA : \\                            \\", {in.employerName}));
  std::string& numbers = lines.emplace_back();
  numbers.reserve(128);
  numbers += "REGISTRO PATRONAL : ";
  AppendFixed(numbers, in.registration, 10);
  numbers += '-';
  AppendFixed(numbers, in.checkDigit, 1);
  numbers += "       ";
  AppendUsing(numbers, "                      NUMERO DE GUIA : \\\\-\\  \\", {in.guideFirst, in.guideSecond});
  AppendUsing(numbers, "                             HOJA No: ###", {static_cast<long>(in.page)});
  lines.emplace_back();
  lines.emplace_back();
  lines.emplace_back(
      "NUM.  NUMERO DE   D    CLAVE UNICA DE                            "
      "                              SALARIO      TIPO  TIPO  JORNADA   FECHA   "
      "     CLAVE  DEL");
  lines.emplace_back(
      "SEC.  SEG.SOCIAL  V   REG. POBLACIONAL   NOMBRE DEL ASEGURADO                                "
      "    BASE       TRA.  SAL.  REDUCIDA  MOVTO.  "
      "UMF  TRABAJADOR");
  lines.emplace_back(
      "----  ----------  -  ------------------  --------------------------------------------------  "
      " ----------    ----  ----  -------- -------- "
      "---  ----------");
  return lines;
}

// Made for every notice of the listing, so in one string with its pieces
// copied in place. Its room takes a sequence number too wide for its four
// columns and the CR LF the printer adds.
std::string ReentryDetailLine(int sequence, std::string_view line) {
  const Positions positions(line);
  std::string out;
  out.reserve(kAfterSequence + 8);
  AppendUsing(out, "####", {static_cast<long>(sequence)});
  const size_t sequenceEnd = out.size();
  out.resize(sequenceEnd + kAfterSequence, ' ');
  char* blank = out.data() + sequenceEnd;
  // Unrolled, each copy is of a known width.
#pragma GCC unroll 16
  for (const Column& column : kCopied) Put(blank, column, positions);
  PutFullName(blank, positions);
  PutSalary(blank, positions);
  return out;
}

std::string ReentryTotalLine(std::string_view count) {
  return "   NUMERO TOTAL DE REGISTROS ===> " + Fixed(count, 6);
}

}  // namespace reentry
