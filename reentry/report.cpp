#include "reentry/report.h"

#include "core/formats.h"
#include "core/listing.h"

namespace reentry {
namespace {

using core::AppendFixed;
using core::AppendUsing;
using core::Fixed;
using core::Using;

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
constexpr core::DetailLayout kDetail{.width = 149, .copied = kCopied, .fullNameAt = 37, .salaryAt = 89};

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

std::string ReentryDetailLine(int sequence, std::string_view line) {
  return core::BuildDetailLine(kDetail, sequence, line);
}

std::string ReentryTotalLine(std::string_view count) {
  return "   NUMERO TOTAL DE REGISTROS ===> " + Fixed(count, 6);
}

}  // namespace reentry
