// The listing of BAJAS02.DAT as data for the core's listing routines: its page
// header, where each column of the notice line stands on the detail line, and
// the words before the total.
#pragma once

#include <string_view>

#include "core/listing.h"

namespace termination {

// After the four columns of the sequence number: the number, its digit, the
// full name, the cause, the date and the worker key, each under its dashes.
inline constexpr core::ListingColumn kCopied[] = {
    {5, 12, 21},      // social security number
    {20, 22, 22},     // its check digit
    {84, 149, 149},   // cause
    {91, 119, 126},   // date of the termination
    {104, 139, 148},  // worker key
};
inline constexpr core::DetailLayout kDetail{.width = 114, .copied = kCopied, .fullNameAt = 26};

// The registration number is printed without its check digit.
inline constexpr core::PageHeaderLayout kPageHeader{
    .title = "BAJA              COMUNICACION DE BAJAS DE ASEGURADOS EN VALDORIQUENTAMASPIROL      ",
    .namePattern = "NOMBRE DE LA EMPRESA :  \\                            \\",
    .registrationPattern = "REGISTRO PATRONAL : &     ",
    .guidePattern = "           NUMERO DE GUIA : &-&     ",
    .pagePattern = "         HOJA No.:###",
    .columnHeadings = {"NUM.     NUMERO DE      D     "
                       "                                                        CAUSA      FECHA      CLAVE DEL",
                       "SEC.     SEG.SOCIAL     V        "
                       "NOMBRE DEL ASEGURADO                                DE BAJA     MOVTO.     TRABAJADOR",
                       "----     ----------     -     "
                       "--------------------------------------------------     ------    --------     ----------"},
};

inline constexpr std::string_view kTotalWords = "NUMERO TOTAL DE REGISTROS ===> ";

}  // namespace termination
