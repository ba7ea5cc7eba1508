#include "reentry/notice_screen.h"

namespace reentry {
namespace {

namespace type = core::notice_fields;
using core::StoredShown;

constexpr core::NoticeField kFields[] = {
    {1, 12, "NUMERO DE SEGURIDAD SOCIAL", {field::kSocialSecurity, field::kSocialSecurityLength},
     type::SocialSecurityNumber, {.row = 4}, StoredShown::kAsStored, 2},
    {2, 20, "DIGITO VERIFICADOR", {field::kCheckDigit, field::kCheckDigitLength}, type::CheckDigit, {.row = 5}},
    {3, 3, "CLAVE UNICA DE REGISTRO POBLACIONAL", {field::kPopulationKey, field::kPopulationKeyLength},
     type::PopulationKey, {.row = 6}},
    {4, 22, "APELLIDO PATERNO", {field::kPaternal, field::kPaternalLength}, type::PaternalSurname, {.row = 7}},
    {5, 22, "APELLIDO MATERNO", {field::kMaternal, field::kMaternalLength}, type::MaternalSurname, {.row = 8}},
    {6, 18, "NOMBRE DEL ASEGURADO", {field::kGiven, field::kGivenLength}, type::GivenName, {.row = 9}},
    {7, 18, "CLAVE DEL TRABAJADOR", {field::kWorkerKey, field::kWorkerKeyLength}, type::WorkerKey, {.row = 10}},
    {8, 12, "SALARIO BASE DE COTIZACION", {field::kSalary, field::kSalaryLength}, type::DailySalary, {.row = 11},
     StoredShown::kSalaryWithPoint},
    {9, 20, "TIPO DE TRABAJADOR", {field::kWorkerType, field::kWorkerTypeLength}, type::WorkerType, {.row = 12}},
    {10, 23, "TIPO DE SALARIO", {field::kSalaryType, field::kSalaryTypeLength}, type::SalaryType, {.row = 13}},
    {11, 26, "TIPO DE PAGO", {field::kReducedWeek, field::kReducedWeekLength}, type::ReducedWeek, {.row = 14}},
    {12, 35, "UMF", {field::kUmf, field::kUmfLength}, type::Umf, {.row = 15}},
    {13, 19, "FECHA DE MOVIMIENTO", {field::kMovementDate, field::kMovementDateLength}, type::MovementDate,
     {.row = 16}},
};

constexpr core::DeletionLine kDeletionLines[] = {
    {6, 4, "        NUMERO DE SEGURIDAD SOCIAL", {field::kSocialSecurity, field::kSocialSecurityLength}},
    {7, 20, "DIGITO VERIFICADOR", {field::kCheckDigit, field::kCheckDigitLength}},
    {8, 9, "   CLAVE UNICA DEL TRABAJADOR", {field::kPopulationKey, field::kPopulationKeyLength}},
    {9, 9, "NOMBRE COMPLETO DEL ASEGURADO", {}},
};


namespace rule = fields;
using core::CellForm;

// The columns of an imported table, in the order a row is read.
constexpr core::NoticeColumn kColumns[] = {
    {"nss", "NUMERO DE SEGURIDAD SOCIAL", {field::kSocialSecurity, field::kSocialSecurityLength}, rule::SocialSecurityNumberRule, CellForm::kNumberMaybeWithDigit},
    {"digito", "DIGITO VERIFICADOR", {field::kCheckDigit, field::kCheckDigitLength}, rule::SocialSecurityCheckDigitRule, CellForm::kAsTyped, true},
    {"clave_poblacional", "CLAVE UNICA DE REGISTRO POBLACIONAL", {field::kPopulationKey, field::kPopulationKeyLength}, rule::PopulationKeyRule, CellForm::kAsTyped, true},
    {"paterno", "APELLIDO PATERNO", {field::kPaternal, field::kPaternalLength}, rule::RequiredNameRule},
    {"materno", "APELLIDO MATERNO", {field::kMaternal, field::kMaternalLength}, rule::OptionalNameRule, CellForm::kAsTyped, true},
    {"nombre", "NOMBRE DEL ASEGURADO", {field::kGiven, field::kGivenLength}, rule::RequiredNameRule},
    {"clave_trabajador", "CLAVE DEL TRABAJADOR", {field::kWorkerKey, field::kWorkerKeyLength}, rule::WorkerKeyRule, CellForm::kAsTyped, true},
    {"salario", "SALARIO BASE DE COTIZACION", {field::kSalary, field::kSalaryLength}, rule::DailySalaryRule, CellForm::kPesos},
    {"tipo_trabajador", "TIPO DE TRABAJADOR", {field::kWorkerType, field::kWorkerTypeLength}, rule::WorkerTypeRule},
    {"tipo_salario", "TIPO DE SALARIO", {field::kSalaryType, field::kSalaryTypeLength}, rule::SalaryTypeRule},
    {"tipo_pago", "TIPO DE PAGO", {field::kReducedWeek, field::kReducedWeekLength}, rule::ReducedWeekRule},
    {"umf", "UMF", {field::kUmf, field::kUmfLength}, rule::UmfRule},
    {"fecha", "FECHA DE MOVIMIENTO", {field::kMovementDate, field::kMovementDateLength}, rule::MovementDateRule, CellForm::kDate},
};

}  // namespace

const core::NoticeScreen kNoticeScreen{.fields = kFields, .commonDateRow = 16, .deletionLines = kDeletionLines,
                                       .constants = core::worker_notice::kConstants, .columns = kColumns};

}  // namespace reentry
