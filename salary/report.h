// The listing of SALARIOS as data for the core's listing routines: the page
// header's texts, where each column of the notice line stands on the detail
// line, and the words before the total. The widest line has 148 columns.
#pragma once

#include <string_view>

#include "core/listing.h"

namespace salary {

// Columns count from the end of the four-column sequence number: a detail
// column c of the page stands at c - 5.
inline constexpr core::ListingColumn kDetailColumns[] = {
    {.at = 2, .first = 12, .last = 21},      // social security number, columns 7-16
    {.at = 14, .first = 22, .last = 22},     // its check digit, 19
    {.at = 17, .first = 150, .last = 167},   // population key, 22-39
    {.at = 106, .first = 116, .last = 116},  // worker type, 111
    {.at = 112, .first = 117, .last = 117},  // salary type, 117
    {.at = 120, .first = 118, .last = 118},  // reduced week or day, 125
    {.at = 125, .first = 119, .last = 126},  // movement date, 130-137
    {.at = 134, .first = 139, .last = 148},  // worker key, 139-148
};
// The full name at columns 42-91, the salary at 94-106.
inline constexpr core::DetailLayout kDetail{
    .width = 144, .copied = kDetailColumns, .fullNameAt = 37, .salaryAt = 89};

inline constexpr core::PageHeaderLayout kPageHeader{
    .title = "TORVELIS                    COMUNICACION DE MODIFICACIONES DE SALARIOS EN VALDORIQUENTAMASPIROL                   ",
    .namePattern = "NOMBRE DE LA EMPRESA : \\                            \\ ",
    .registrationPattern = "REGISTRO PATRONAL : \\        \\-&       ",
    .guidePattern = "                   NUMERO DE GUIA : \\\\-\\  \\",
    .pagePattern = "                             HOJA No: ###",
    // The movement date heads columns 130-137 and the worker key 139-148.
    .columnHeadings = {
        "NUM.  NUMERO DE   D    CLAVE UNICA DE                                                           SALARIO     TIPO  TIPO  JORNADA   FECHA   CLAVE  DEL",
        "SEC.  SEG.SOCIAL  V   REG. POBLACIONAL   NOMBRE DEL ASEGURADO                                    BASE       TRA.  SAL.  REDUCIDA  MOVTO.  TRABAJADOR",
        "----  ----------  -  ------------------  --------------------------------------------------   ----------    ----  ----  -------- -------- ----------"},
};

inline constexpr std::string_view kTotalWords = "NUMERO TOTAL DE REGISTROS ===> ";

}  // namespace salary
