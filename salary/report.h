// The listing of SALARIOS as data for the core's listing routines: the page
// header's texts, where each column of the notice line stands on the detail
// line, and the words before the total. The widest line has 148 columns.
#pragma once

#include <string_view>

#include "core/listing.h"
#include "core/worker_notice.h"

namespace salary {

// Columns count from the end of the four-column sequence number: a detail
// column c of the page stands at c - 5.
namespace column = core::worker_notice;
inline constexpr core::ListingColumn kDetailColumns[] = {
    column::kSocialSecurityColumn,                // columns 7-16
    column::kCheckDigitColumn,                    // 19
    column::kPopulationKeyColumn,                 // 22-39
    column::kWorkerTypeColumn,                    // 111
    column::kSalaryTypeColumn,                    // 117
    column::kReducedWeekColumn,                   // 125
    column::kMovementDateColumn,                  // 130-137
    {.at = 134, .first = 139, .last = 148},       // worker key, 139-148
};
// The full name at columns 42-91, the salary at 94-106.
inline constexpr core::DetailLayout kDetail{
    .width = 144, .copied = kDetailColumns, .fullNameAt = column::kFullNameAt, .salaryAt = column::kSalaryAt};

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
