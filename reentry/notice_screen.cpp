#include "reentry/notice_screen.h"

namespace reentry {
namespace {

namespace type = core::notice_fields;
using core::CellForm;
using core::StoredShown;

constexpr core::NoticeField kFields[] = {
    {1, 12, "NUMERO DE SEGURIDAD SOCIAL", field::kSocialSecurity,
     {"nss", fields::SocialSecurityNumberRule, CellForm::kNumberMaybeWithDigit},
     type::SocialSecurityNumber, {.row = 4}, StoredShown::kAsStored, 2},
    {2, 20, "DIGITO VERIFICADOR", field::kCheckDigit,
     {"digito", fields::SocialSecurityCheckDigitRule, CellForm::kAsTyped, true}, type::CheckDigit, {.row = 5}},
    {3, 3, "CLAVE UNICA DE REGISTRO POBLACIONAL", field::kPopulationKey,
     {"clave_poblacional", fields::PopulationKeyRule, CellForm::kAsTyped, true},
     fields::PopulationKeyField, {.row = 6}},
    {4, 22, "APELLIDO PATERNO", field::kPaternal,
     {"paterno", fields::RequiredNameRule}, fields::PaternalSurnameField, {.row = 7}},
    {5, 22, "APELLIDO MATERNO", field::kMaternal,
     {"materno", fields::OptionalNameRule, CellForm::kAsTyped, true}, fields::MaternalSurnameField, {.row = 8}},
    {6, 18, "NOMBRE DEL ASEGURADO", field::kGiven,
     {"nombre", fields::RequiredNameRule}, fields::GivenNameField, {.row = 9}},
    {7, 18, "CLAVE DEL TRABAJADOR", field::kWorkerKey,
     {"clave_trabajador", fields::WorkerKeyRule, CellForm::kAsTyped, true}, fields::WorkerKeyField, {.row = 10}},
    {8, 12, "SALARIO BASE DE COTIZACION", field::kSalary,
     {"salario", fields::DailySalaryRule, CellForm::kPesos}, fields::DailySalaryField, {.row = 11},
     StoredShown::kSalaryWithPoint},
    {9, 20, "TIPO DE TRABAJADOR", field::kWorkerType,
     {"tipo_trabajador", fields::WorkerTypeRule}, fields::WorkerTypeField, {.row = 12}},
    {10, 23, "TIPO DE SALARIO", field::kSalaryType,
     {"tipo_salario", fields::SalaryTypeRule}, fields::SalaryTypeField, {.row = 13}},
    {11, 26, "TIPO DE PAGO", field::kReducedWeek,
     {"tipo_pago", fields::ReducedWeekRule}, fields::ReducedWeekField, {.row = 14}},
    {12, 35, "UMF", field::kUmf, {"umf", fields::UmfRule}, fields::UmfField, {.row = 15}},
    {13, 19, "FECHA DE MOVIMIENTO", field::kMovementDate,
     {"fecha", fields::MovementDateRule, CellForm::kDate}, type::MovementDate,
     {.row = 16}},
};

constexpr core::DeletionLine kDeletionLines[] = {
    {6, 4, "        NUMERO DE SEGURIDAD SOCIAL", field::kSocialSecurity},
    {7, 20, "DIGITO VERIFICADOR", field::kCheckDigit},
    {8, 9, "   CLAVE UNICA DEL TRABAJADOR", field::kPopulationKey},
    {9, 9, "NOMBRE COMPLETO DEL ASEGURADO", {}},
};

}  // namespace

// commonDateRow must stay equal to the row of field 13, where the common date is shown and taken.
const core::NoticeScreen kNoticeScreen{.fields = kFields, .commonDateRow = 16, .deletionLines = kDeletionLines,
                                       .constants = core::worker_notice::kConstants};

}  // namespace reentry
