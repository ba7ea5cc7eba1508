/*
 * Holds the listing's layout as two tables and passes them to the core's builders, which do the
 * formatting. The detail line is cut out of a diskette line by position, so the tables must follow
 * any change to that line's layout.
 */
#include "reentry/report.h"

#include "core/formats.h"
#include "core/listing.h"

namespace reentry {
namespace {

using core::Fixed;

// Columns count from the sequence number's end.
constexpr core::ListingColumn kCopied[] = {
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
// The width is what follows the sequence number: the worker key starts at offset 139 and takes 10,
// giving 149. With a four-column sequence number the line has 153 columns. The joined name takes
// 50 columns from offset 37, ending before the salary at 89.
constexpr core::DetailLayout kDetail{.width = 149, .copied = kCopied, .fullNameAt = 37, .salaryAt = 89};

// Two backslashes frame a text field that counts them and the blanks between, so 28 blanks give 30
// columns for the name. Each is doubled here as C++ requires.
constexpr core::PageHeaderLayout kPageHeader{
    .title = "PELDRANO                          COMUNICACION DE MOVIMIENTOS DE"
             " REINGRESO  EN  VALDORIQUENTAMASPIROL                  ",
    .namePattern = "NOMBRE DE LA EMPRESA : \\                            \\",
    .registrationPattern = "REGISTRO PATRONAL : \\        \\-&       ",
    .guidePattern = "                      NUMERO DE GUIA : \\\\-\\  \\",
    .pagePattern = "                             HOJA No: ###",
    .columnHeadings = {"NUM.  NUMERO DE   D    CLAVE UNICA DE                            "
                       "                              SALARIO      TIPO  TIPO  JORNADA   FECHA   "
                       "     CLAVE  DEL",
                       "SEC.  SEG.SOCIAL  V   REG. POBLACIONAL   NOMBRE DEL ASEGURADO                                "
                       "    BASE       TRA.  SAL.  REDUCIDA  MOVTO.  "
                       "UMF  TRABAJADOR",
                       "----  ----------  -  ------------------  --------------------------------------------------  "
                       " ----------    ----  ----  -------- -------- "
                       "---  ----------"},
};

}  // namespace

std::vector<std::string> ReentryPageHeader(const core::ReportInputs& inputs) {
  return core::BuildPageHeader(kPageHeader, inputs);
}

std::string ReentryDetailLine(int sequence, std::string_view line) {
  return core::BuildDetailLine(kDetail, sequence, line);
}

// A count shorter than six characters is filled with blanks on the right, not with zeros.
std::string ReentryTotalLine(std::string_view count) {
  return "   NUMERO TOTAL DE REGISTROS ===> " + Fixed(count, 6);
}

}  // namespace reentry
