// The listing of REINGRES as data for the core's listing routines: the page
// header's texts, where each column of the notice line stands on the detail
// line, and the words before the total, which the profile holds.
#pragma once

#include <string_view>

#include "core/listing.h"
#include "core/worker_notice.h"

namespace reentry {

// Columns count from the sequence number's end; the UMF and the worker key
// are PELDRANO's own.
namespace column = core::worker_notice;
inline constexpr core::ListingColumn kCopied[] = {
    column::kSocialSecurityColumn,
    column::kCheckDigitColumn,
    column::kPopulationKeyColumn,
    column::kWorkerTypeColumn,
    column::kSalaryTypeColumn,
    column::kReducedWeekColumn,
    column::kMovementDateColumn,
    {134, 127, 129},  // UMF
    {139, 139, 148},  // worker key
};
inline constexpr core::DetailLayout kDetail{
    .width = 149, .copied = kCopied, .fullNameAt = column::kFullNameAt, .salaryAt = column::kSalaryAt};

inline constexpr core::PageHeaderLayout kPageHeader{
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

inline constexpr std::string_view kTotalWords = "   NUMERO TOTAL DE REGISTROS ===> ";

}  // namespace reentry
