/*
 * Makes the text of the printed salary listing: the page header, a detail line for a notice and
 * the closing total. The functions keep no state and only return strings, so counting pages and
 * notices is left to the caller. Column offsets in the tables and the heading text describe the
 * same layout and have to change together.
 */
#include "salary/report.h"

#include "core/formats.h"
#include "core/listing.h"

namespace salary {
namespace {

// Where each column of the notice line stands after the sequence number.
constexpr core::ListingColumn kCopied[] = {
    {.at = 2, .first = 12, .last = 21},     // social security number
    {.at = 14, .first = 22, .last = 22},    // its check digit
    {.at = 17, .first = 150, .last = 167},  // population key
    {.at = 106, .first = 116, .last = 116}, // worker type
    {.at = 112, .first = 117, .last = 117}, // salary type
    {.at = 120, .first = 118, .last = 118}, // reduced week or day
    {.at = 125, .first = 119, .last = 126}, // movement date
    {.at = 134, .first = 139, .last = 148}, // worker key
};
// The width ends with the worker key: offset 134 plus 10 characters is 144. Offsets leave out the
// four columns under SEC., so the movement date at 125 prints at column 129, counted from zero,
// where its dashes begin.
constexpr core::DetailLayout kDetail{.width = 144, .copied = kCopied, .fullNameAt = 37, .salaryAt = 89};

// Adjacent literals join, making three lines of two pieces; a comma between the pieces would split
// a line.
constexpr std::string_view kHeadings[] = {
    "NUM.  NUMERO DE   D    CLAVE UNICA DE                                                           SALARIO"
    "     TIPO  TIPO  JORNADA   FECHA   CLAVE  DEL",
    "SEC.  SEG.SOCIAL  V   REG. POBLACIONAL   NOMBRE DEL ASEGURADO                                    BASE"
    "       TRA.  SAL.  REDUCIDA  MOVTO.  TRABAJADOR",
    "----  ----------  -  ------------------  --------------------------------------------------   ----------"
    "    ----  ----  -------- -------- ----------",
};

}  // namespace

// Returns nine lines, blank ones included: six built here, then the three headings.
std::vector<std::string> SalaryPageHeader(const core::ReportInputs& in) {
  std::string title = "TORVELIS                    COMUNICACION DE MODIFICACIONES DE SALARIOS EN VALDORIQUENTAMASPIROL"
                      "                   ";
  title += in.screenDate;
  std::string numbers = "REGISTRO PATRONAL : " + core::Fixed(in.registration, 10) + "-" + core::Fixed(in.checkDigit, 1) +
                        "       ";
  // With the escapes removed the mask holds two text fields around a hyphen, two and four
  // characters wide in the style of BASIC's PRINT USING.
  core::AppendUsing(numbers, "                   NUMERO DE GUIA : \\\\-\\  \\", {in.guideFirst, in.guideSecond});
  core::AppendUsing(numbers, "                             HOJA No: ###", {static_cast<long>(in.page)});
  // The title and numbers are moved from here, so add to them before this point.
  std::vector<std::string> lines = {std::move(title), "",
                                    "NOMBRE DE LA EMPRESA : " + core::Fixed(in.employerName, 30) + " ",
                                    std::move(numbers), "", ""};
  for (std::string_view heading : kHeadings) lines.emplace_back(heading);
  return lines;
}

// Expects the notice line, not the stored record: stored byte 0 is at position 12 there.
std::string SalaryDetailLine(int sequence, std::string_view line) {
  return core::BuildDetailLine(kDetail, sequence, line);
}

std::string SalaryTotalLine(std::string_view count) { return "NUMERO TOTAL DE REGISTROS ===> " + core::Fixed(count, 6); }

}  // namespace salary
