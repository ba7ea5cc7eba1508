#include "reentry/report.h"

#include "console/entry.h"
#include "core/formats.h"
#include "fields/notice_fields.h"

namespace reentry {
namespace {

using core::Fixed;
using core::Using;

// Positions of the diskette line, counted from 1 as the file's layout counts them.
std::string Positions(std::string_view line, int first, int last) {
  size_t from = static_cast<size_t>(first - 1);
  return Fixed(from < line.size() ? line.substr(from) : std::string_view(), last - first + 1);
}

// " $ 0123.45   " for a stored 012345; blank when the salary is not above zero.
std::string Salary(std::string_view digits) {
  if (console::LeadingNumber(digits) <= 0) return std::string(13, ' ');
  return " $ " + std::string(digits.substr(0, 4)) + "." + std::string(digits.substr(4, 2)) + "   ";
}

}  // namespace

std::vector<std::string> ReentryPageHeader(const core::ReportInputs& in) {
  std::string registration = Fixed(in.registration, 10) + "-" + Fixed(in.checkDigit, 1);
  return {
      "PELDRANO                          COMUNICACION DE MOVIMIENTOS DE"
      " REINGRESO  EN  VALDORIQUENTAMASPIROL                  " +
          in.screenDate,
      "",
      Using("NOMBRE DE LA EMPRESA : \\                            \\", {in.employerName}),
      Using("REGISTRO PATRONAL : \\          \\       ", {registration}) +
          Using("                      NUMERO DE GUIA : \\\\-\\  \\", {in.guideFirst, in.guideSecond}) +
          Using("                             HOJA No: ###", {static_cast<long>(in.page)}),
      "",
      "",
      "NUM.  NUMERO DE   D    CLAVE UNICA DE                            "
      "                              SALARIO      TIPO  TIPO  JORNADA   FECHA   "
      "     CLAVE  DEL",
      "SEC.  SEG.SOCIAL  V   REG. POBLACIONAL   NOMBRE DEL ASEGURADO                                "
      "    BASE       TRA.  SAL.  REDUCIDA  MOVTO.  "
      "UMF  TRABAJADOR",
      "----  ----------  -  ------------------  --------------------------------------------------  "
      " ----------    ----  ----  -------- -------- "
      "---  ----------",
  };
}

std::string ReentryDetailLine(int sequence, std::string_view line) {
  std::string name = fields::BuildFullName(Positions(line, 23, 49), Positions(line, 50, 76), Positions(line, 77, 103));
  return Using("####", {static_cast<long>(sequence)}) + "  " + Positions(line, 12, 21) + "  " +
         Positions(line, 22, 22) + "  " + Positions(line, 150, 167) + "  " + Fixed(name, 50) + "  " +
         Salary(Positions(line, 104, 109)) + "    " + Positions(line, 116, 116) + "     " +
         Positions(line, 117, 117) + "       " + Positions(line, 118, 118) + "    " + Positions(line, 119, 126) +
         " " + Positions(line, 127, 129) + "  " + Positions(line, 139, 148);
}

std::string ReentryTotalLine(std::string_view count) {
  return "   NUMERO TOTAL DE REGISTROS ===> " + Fixed(count, 6);
}

}  // namespace reentry
