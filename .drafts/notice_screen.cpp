/*
 * Lays out the salary notice screen purely as data: what is asked, where it is drawn and which
 * bytes of the record hold it. kNoticeScreen gathers the three tables and is the one object here
 * visible to other code. An entry field's row is its number plus 3, so field 1 stands on row 4 and
 * field 12 on row 15. Labels start at different columns so that they all end at column 37, which a
 * reworded label must keep: APELLIDO PATERNO has 16 letters and starts at 22.
 */
#include "salary/notice_screen.h"

#include "salary/record.h"

namespace salary {
namespace {

namespace type = core::notice_fields;
using core::StoredShown;

// Every field but the population key and the salary leaves rows 18 to 21
// clear behind it; those two leave their hints for the next field to clear.
constexpr core::NoticeField kFields[] = {
    {1, 12, "NUMERO DE SEGURIDAD SOCIAL", {field::kSocialSecurity, field::kSocialSecurityLength},
     type::SocialSecurityNumber, {.row = 4}, StoredShown::kAsStored, 2, true},
    {2, 20, "DIGITO VERIFICADOR", {field::kCheckDigit, field::kCheckDigitLength}, type::CheckDigit,
     {.row = 5, .errorRow = 20}, StoredShown::kAsStored, 0, true},
    {3, 3, "CLAVE UNICA DE REGISTRO POBLACIONAL", {field::kPopulationKey, field::kPopulationKeyLength},
     type::PopulationKey, {.row = 6, .hint = "ANOTAR : Si no Conoce la Clave Unica , Teclear < ENTER >."}},
    {4, 22, "APELLIDO PATERNO", {field::kPaternal, field::kPaternalLength}, type::PaternalSurname, {.row = 7},
     StoredShown::kAsStored, 0, true},
    {5, 22, "APELLIDO MATERNO", {field::kMaternal, field::kMaternalLength}, type::MaternalSurname, {.row = 8},
     StoredShown::kAsStored, 0, true},
    {6, 18, "NOMBRE DEL ASEGURADO", {field::kGiven, field::kGivenLength}, type::GivenName, {.row = 9},
     StoredShown::kAsStored, 0, true},
    {7, 18, "CLAVE DEL TRABAJADOR", {field::kWorkerKey, field::kWorkerKeyLength}, type::WorkerKey,
     {.row = 10, .frame = ":[ \xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0 ]"}, StoredShown::kAsStored, 0, true},
    {8, 12, "SALARIO BASE DE COTIZACION", {field::kSalary, field::kSalaryLength}, type::DailySalary, {.row = 11},
     StoredShown::kSalaryWithPointOrZero},
    {9, 20, "TIPO DE TRABAJADOR", {field::kWorkerType, field::kWorkerTypeLength}, type::WorkerType, {.row = 12},
     StoredShown::kAsStored, 0, true},
    {10, 23, "TIPO DE SALARIO", {field::kSalaryType, field::kSalaryTypeLength}, type::SalaryType, {.row = 13},
     StoredShown::kAsStored, 0, true},
    {11, 26, "TIPO DE PAGO", {field::kReducedWeek, field::kReducedWeekLength}, type::ReducedWeek, {.row = 14},
     StoredShown::kAsStored, 0, true},
    {12, 19, "FECHA DE MOVIMIENTO", {field::kMovementDate, field::kMovementDateLength}, type::MovementDate,
     {.row = 15, .frame = ":[ \xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0 ]"}, StoredShown::kAsStored, 0, true},
};

// Rows 6 to 9, with the labels again ending at column 37: the name label has 29 characters and
// starts at 9. Its span is empty because the full name is no single field of the record but is
// held as paternal, maternal and given names.
constexpr core::DeletionLine kDeletionLines[] = {
    {6, 12, "NUMERO DE SEGURIDAD SOCIAL", {field::kSocialSecurity, field::kSocialSecurityLength}},
    {7, 20, "DIGITO VERIFICADOR", {field::kCheckDigit, field::kCheckDigitLength}},
    {8, 3, "CLAVE UNICA DE REGISTRO POBLACIONAL", {field::kPopulationKey, field::kPopulationKeyLength}},
    {9, 9, "NOMBRE COMPLETO DEL ASEGURADO", {}},
};

// No entry in kFields covers these bytes, so the operator is not asked for them and their six
// zeros come from here.
constexpr core::NoticeConstant kConstants[] = {{{field::kZeros, field::kZerosLength}, "000000"}};

}  // namespace

// Row 15 is also the row of field 12, the movement date, so moving that field means changing both
// places.
const core::NoticeScreen kNoticeScreen{
    .fields = kFields, .commonDateRow = 15, .deletionLines = kDeletionLines, .constants = kConstants};

}  // namespace salary
