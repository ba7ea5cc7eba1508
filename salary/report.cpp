/*
 * Turns a diskette line, a sequence number or a count into the text of the printed listing. The
 * constant tables say which positions of the line go to which column, and the core's builders do
 * the copying; the functions at the end only join the two.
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
// Columns here start after the four of the sequence number, so 144 makes a printed line of 148.
// The salary takes 13 columns from 89 and ends at 101, clear of the worker type at 106.
constexpr core::DetailLayout kDetail{.width = 144, .copied = kCopied, .fullNameAt = 37, .salaryAt = 89};

// A doubled backslash in the source is one character of the pattern, so the registration field
// spans ten. The three column headings must stay aligned with the columns above.
constexpr core::PageHeaderLayout kPageHeader{
    .title = "TORVELIS                    COMUNICACION DE MODIFICACIONES"
             " DE SALARIOS EN VALDORIQUENTAMASPIROL                   ",
    .namePattern = "NOMBRE DE LA EMPRESA : \\                            \\ ",
    .registrationPattern = "REGISTRO PATRONAL : \\        \\-&       ",
    .guidePattern = "                   NUMERO DE GUIA : \\\\-\\  \\",
    .pagePattern = "                             HOJA No: ###",
    .columnHeadings = {"NUM.  NUMERO DE   D    CLAVE UNICA DE                            "
                       "                               SALARIO     TIPO  TIPO  JORNADA   FECHA   "
                       "CLAVE  DEL",
                       "SEC.  SEG.SOCIAL  V   REG. POBLACIONAL   NOMBRE DEL ASEGURADO                                "
                       "    BASE       TRA.  SAL.  REDUCIDA  MOVTO.  "
                       "TRABAJADOR",
                       "----  ----------  -  ------------------  --------------------------------------------------  "
                       " ----------    ----  ----  -------- -------- "
                       "----------"},
};

}  // namespace

std::vector<std::string> SalaryPageHeader(const core::ReportInputs& inputs) {
  return core::BuildPageHeader(kPageHeader, inputs);
}

std::string SalaryDetailLine(int sequence, std::string_view line) {
  return core::BuildDetailLine(kDetail, sequence, line);
}

// Returns the words and a six-column count without line ends.
std::string SalaryTotalLine(std::string_view count) { return "NUMERO TOTAL DE REGISTROS ===> " + core::Fixed(count, 6); }

}  // namespace salary
