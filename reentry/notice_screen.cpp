#include "reentry/notice_screen.h"

namespace reentry {
namespace {

namespace type = core::notice_fields;
using core::StoredShown;

constexpr core::NoticeField kFields[] = {
    {1, 12, "NUMERO DE SEGURIDAD SOCIAL", field::kSocialSecurity,
     type::SocialSecurityNumber, {.row = 4}, StoredShown::kAsStored, 2},
    {2, 20, "DIGITO VERIFICADOR", field::kCheckDigit, type::CheckDigit, {.row = 5}},
    {3, 3, "CLAVE UNICA DE REGISTRO POBLACIONAL", field::kPopulationKey,
     fields::PopulationKeyField, {.row = 6}},
    {4, 22, "APELLIDO PATERNO", field::kPaternal, fields::PaternalSurnameField, {.row = 7}},
    {5, 22, "APELLIDO MATERNO", field::kMaternal, fields::MaternalSurnameField, {.row = 8}},
    {6, 18, "NOMBRE DEL ASEGURADO", field::kGiven, fields::GivenNameField, {.row = 9}},
    {7, 18, "CLAVE DEL TRABAJADOR", field::kWorkerKey, fields::WorkerKeyField, {.row = 10}},
    {8, 12, "SALARIO BASE DE COTIZACION", field::kSalary, fields::DailySalaryField, {.row = 11},
     StoredShown::kSalaryWithPoint},
    {9, 20, "TIPO DE TRABAJADOR", field::kWorkerType, fields::WorkerTypeField, {.row = 12}},
    {10, 23, "TIPO DE SALARIO", field::kSalaryType, fields::SalaryTypeField, {.row = 13}},
    {11, 26, "TIPO DE PAGO", field::kReducedWeek, fields::ReducedWeekField, {.row = 14}},
    {12, 35, "UMF", field::kUmf, fields::UmfField, {.row = 15}},
    {13, 19, "FECHA DE MOVIMIENTO", field::kMovementDate, type::MovementDate,
     {.row = 16}},
};

constexpr core::DeletionLine kDeletionLines[] = {
    {6, 4, "        NUMERO DE SEGURIDAD SOCIAL", field::kSocialSecurity},
    {7, 20, "DIGITO VERIFICADOR", field::kCheckDigit},
    {8, 9, "   CLAVE UNICA DEL TRABAJADOR", field::kPopulationKey},
    {9, 9, "NOMBRE COMPLETO DEL ASEGURADO", {}},
};

}  // namespace

const core::NoticeScreen kNoticeScreen{.fields = kFields, .commonDateRow = 16, .deletionLines = kDeletionLines,
                                       .constants = core::worker_notice::kConstants};

}  // namespace reentry
