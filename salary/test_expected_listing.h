// Test support: TORVELIS's listing page header as the paper must carry it,
// written out from its layout once for every test that reads the paper.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace salary::test {

// The three column-heading lines, 148 columns each, as they stand on paper.
inline constexpr std::string_view kColumnHeadings =
    R"(NUM.  NUMERO DE   D    CLAVE UNICA DE                                                           SALARIO     TIPO  TIPO  JORNADA   FECHA   CLAVE  DEL
SEC.  SEG.SOCIAL  V   REG. POBLACIONAL   NOMBRE DEL ASEGURADO                                    BASE       TRA.  SAL.  REDUCIDA  MOVTO.  TRABAJADOR
----  ----------  -  ------------------  --------------------------------------------------   ----------    ----  ----  -------- -------- ----------)";

// The nine lines of page `page`'s header, each with its CR LF: the name as the
// work file holds it (30 characters), the registration number and guide parts
// as the diskette line carries them, the check digit from the work file.
inline std::string PageHeader(std::string_view name30, std::string_view registration, std::string_view checkDigit,
                              std::string_view guideFirst, std::string_view guideSecond, int page,
                              std::string_view date = "28-01-1996") {
  char pageText[8];
  std::snprintf(pageText, sizeof pageText, "%3d", page);
  std::string guide = std::string(guideFirst) + "-" + std::string(guideSecond);
  guide.resize(7, ' ');
  std::string headings;
  for (char c : kColumnHeadings) headings += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return "TORVELIS" + std::string(20, ' ') + "COMUNICACION DE MODIFICACIONES DE SALARIOS EN VALDORIQUENTAMASPIROL" +
         std::string(19, ' ') + std::string(date) + "\r\n\r\n" + "NOMBRE DE LA EMPRESA : " + std::string(name30) +
         " \r\n" + "REGISTRO PATRONAL : " + std::string(registration) + "-" + std::string(checkDigit) +
         std::string(7 + 19, ' ') + "NUMERO DE GUIA : " + guide + std::string(29, ' ') + "HOJA No: " + pageText +
         "\r\n\r\n\r\n" + headings + "\r\n";
}

}  // namespace salary::test
