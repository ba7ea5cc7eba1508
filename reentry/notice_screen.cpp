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

// The columns of an imported table, in the order a row is read: the number
// before its check digit.
constexpr core::NoticeColumn kColumns[] = {
    {.name = "nss", .field = "NUMERO DE SEGURIDAD SOCIAL",
     .stored = {field::kSocialSecurity, field::kSocialSecurityLength}, .rule = rule::SocialSecurityNumberRule,
     .form = CellForm::kNumberMaybeWithDigit},
    {.name = "digito", .field = "DIGITO VERIFICADOR", .stored = {field::kCheckDigit, field::kCheckDigitLength},
     .rule = rule::SocialSecurityCheckDigitRule, .mayBeLeftOut = true},
    {.name = "clave_poblacional", .field = "CLAVE UNICA DE REGISTRO POBLACIONAL",
     .stored = {field::kPopulationKey, field::kPopulationKeyLength}, .rule = rule::PopulationKeyRule,
     .mayBeLeftOut = true},
    {.name = "paterno", .field = "APELLIDO PATERNO", .stored = {field::kPaternal, field::kPaternalLength},
     .rule = rule::RequiredNameRule},
    {.name = "materno", .field = "APELLIDO MATERNO", .stored = {field::kMaternal, field::kMaternalLength},
     .rule = rule::OptionalNameRule, .mayBeLeftOut = true},
    {.name = "nombre", .field = "NOMBRE DEL ASEGURADO", .stored = {field::kGiven, field::kGivenLength},
     .rule = rule::RequiredNameRule},
    {.name = "clave_trabajador", .field = "CLAVE DEL TRABAJADOR",
     .stored = {field::kWorkerKey, field::kWorkerKeyLength}, .rule = rule::WorkerKeyRule, .mayBeLeftOut = true},
    {.name = "salario", .field = "SALARIO BASE DE COTIZACION", .stored = {field::kSalary, field::kSalaryLength},
     .rule = rule::DailySalaryRule, .form = CellForm::kPesos},
    {.name = "tipo_trabajador", .field = "TIPO DE TRABAJADOR", .stored = {field::kWorkerType, field::kWorkerTypeLength},
     .rule = rule::WorkerTypeRule},
    {.name = "tipo_salario", .field = "TIPO DE SALARIO", .stored = {field::kSalaryType, field::kSalaryTypeLength},
     .rule = rule::SalaryTypeRule},
    {.name = "tipo_pago", .field = "TIPO DE PAGO", .stored = {field::kReducedWeek, field::kReducedWeekLength},
     .rule = rule::ReducedWeekRule},
    {.name = "umf", .field = "UMF", .stored = {field::kUmf, field::kUmfLength}, .rule = rule::UmfRule},
    {.name = "fecha", .field = "FECHA DE MOVIMIENTO", .stored = {field::kMovementDate, field::kMovementDateLength},
     .rule = rule::MovementDateRule, .form = CellForm::kDate},
};

}  // namespace

const core::NoticeScreen kNoticeScreen{.fields = kFields, .commonDateRow = 16, .deletionLines = kDeletionLines,
                                       .constants = core::worker_notice::kConstants, .columns = kColumns};

}  // namespace reentry
