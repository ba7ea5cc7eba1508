#include "termination/report.h"

#include "core/formats.h"
#include "fields/notice_fields.h"

namespace termination {
namespace {

// A field of the diskette line by its 1-based positions; a line cut short by a
// damaged file gives spaces where it has no bytes.
std::string Positions(std::string_view line, size_t first, size_t last) {
  std::string text(last - first + 1, ' ');
  if (line.size() >= first) line.substr(first - 1, text.size()).copy(text.data(), text.size());
  return text;
}

}  // namespace

std::vector<std::string> TerminationPageHeader(const core::ReportInputs& in) {
  std::vector<std::string> lines(9);
  lines[0] = "BAJA              COMUNICACION DE BAJAS DE ASEGURADOS EN VALDORIQUENTAMASPIROL      " + in.screenDate;
  lines[2] = "NOMBRE DE LA EMPRESA :  " + core::Fixed(in.employerName, 30);
  core::AppendUsing(lines[3], "REGISTRO PATRONAL : &     ", {in.registration});
  core::AppendUsing(lines[3], "           NUMERO DE GUIA : &-&     ", {in.guideFirst, in.guideSecond});
  core::AppendUsing(lines[3], "         HOJA No.:###", {static_cast<long>(in.page)});
  lines[6] = "NUM.     NUMERO DE      D                                                             "
             "CAUSA      FECHA      CLAVE DEL";
  lines[7] = "SEC.     SEG.SOCIAL     V        NOMBRE DEL ASEGURADO                                DE BAJA     "
             "MOVTO.     TRABAJADOR";
  lines[8] = "----     ----------     -     --------------------------------------------------     ------    "
             "--------     ----------";
  return lines;
}

std::string TerminationDetailLine(int sequence, std::string_view line) {
  std::string out = core::Using("####     ", {static_cast<long>(sequence)});
  const std::string name = fields::BuildFullName(Positions(line, 23, 49), Positions(line, 50, 76),
                                                 Positions(line, 77, 103));
  core::AppendUsing(out, "&     &     &        &      &     &",
                    {Positions(line, 12, 21), Positions(line, 22, 22), name, Positions(line, 149, 149),
                     Positions(line, 119, 126), Positions(line, 139, 148)});
  return out;
}

std::string TerminationTotalLine(std::string_view count) { return "NUMERO TOTAL DE REGISTROS ===> " + std::string(count); }

}  // namespace termination
