#include "salary/notice_screen.h"

#include "salary/record.h"

namespace salary {
namespace {

namespace type = core::notice_fields;
using core::CellForm;
using core::StoredShown;

// Frames and hints in CP437: "\xB0" is the placeholder.
constexpr std::string_view kWorkerKeyFrame = ":[ \xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0 ]";
constexpr std::string_view kDateFrame = ":[ \xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0 ]";
constexpr std::string_view kPopulationKeyHint = "ANOTAR : Si no Conoce la Clave Unica , Teclear < ENTER >.";

// In capture order. Every field but the population key and the salary clears
// rows 18 to 21 once it has its value; those two leave their hints to the next
// field, which clears rows 18 and 19 itself. The check digit's error stands on
// row 20 until the digit is right.
constexpr core::NoticeField kFields[] = {
    {.dataNumber = 1, .labelColumn = 12, .label = "NUMERO DE SEGURIDAD SOCIAL",
     .stored = field::kSocialSecurity,
     .file = {"nss", fields::SocialSecurityNumberRule, CellForm::kNumberMaybeWithDigit},
     .type = type::SocialSecurityNumber,
     .place = {.row = 4}, .alsoAsks = 2, .clearsMessageRowsAfter = true},
    {.dataNumber = 2, .labelColumn = 20, .label = "DIGITO VERIFICADOR",
     .stored = field::kCheckDigit, .file = {"digito", fields::SocialSecurityCheckDigitRule, CellForm::kAsTyped, true},
     .type = type::CheckDigit,
     .place = {.row = 5, .errorRow = 20}, .clearsMessageRowsAfter = true},
    {.dataNumber = 3, .labelColumn = 3, .label = "CLAVE UNICA DE REGISTRO POBLACIONAL",
     .stored = field::kPopulationKey,
     .file = {"clave_poblacional", fields::PopulationKeyRule, CellForm::kAsTyped, true},
     .type = fields::PopulationKeyField,
     .place = {.row = 6, .hint = kPopulationKeyHint}},
    {.dataNumber = 4, .labelColumn = 22, .label = "APELLIDO PATERNO",
     .stored = field::kPaternal, .file = {"paterno", fields::RequiredNameRule},
     .type = fields::PaternalSurnameField, .place = {.row = 7},
     .clearsMessageRowsAfter = true},
    {.dataNumber = 5, .labelColumn = 22, .label = "APELLIDO MATERNO",
     .stored = field::kMaternal, .file = {"materno", fields::OptionalNameRule, CellForm::kAsTyped, true},
     .type = fields::MaternalSurnameField, .place = {.row = 8},
     .clearsMessageRowsAfter = true},
    {.dataNumber = 6, .labelColumn = 18, .label = "NOMBRE DEL ASEGURADO",
     .stored = field::kGiven, .file = {"nombre", fields::RequiredNameRule},
     .type = fields::GivenNameField, .place = {.row = 9},
     .clearsMessageRowsAfter = true},
    {.dataNumber = 7, .labelColumn = 18, .label = "CLAVE DEL TRABAJADOR",
     .stored = field::kWorkerKey, .file = {"clave_trabajador", fields::WorkerKeyRule, CellForm::kAsTyped, true},
     .type = fields::WorkerKeyField,
     .place = {.row = 10, .frame = kWorkerKeyFrame}, .clearsMessageRowsAfter = true},
    {.dataNumber = 8, .labelColumn = 12, .label = "SALARIO BASE DE COTIZACION",
     .stored = field::kSalary, .file = {"salario", fields::DailySalaryRule, CellForm::kPesos},
     .type = fields::DailySalaryField, .place = {.row = 11},
     .shown = StoredShown::kSalaryWithPointOrZero},
    {.dataNumber = 9, .labelColumn = 20, .label = "TIPO DE TRABAJADOR",
     .stored = field::kWorkerType, .file = {"tipo_trabajador", fields::WorkerTypeRule},
     .type = fields::WorkerTypeField, .place = {.row = 12},
     .clearsMessageRowsAfter = true},
    {.dataNumber = 10, .labelColumn = 23, .label = "TIPO DE SALARIO",
     .stored = field::kSalaryType, .file = {"tipo_salario", fields::SalaryTypeRule},
     .type = fields::SalaryTypeField, .place = {.row = 13},
     .clearsMessageRowsAfter = true},
    {.dataNumber = 11, .labelColumn = 26, .label = "TIPO DE PAGO",
     .stored = field::kReducedWeek, .file = {"tipo_pago", fields::ReducedWeekRule},
     .type = fields::ReducedWeekField, .place = {.row = 14},
     .clearsMessageRowsAfter = true},
    {.dataNumber = 12, .labelColumn = 19, .label = "FECHA DE MOVIMIENTO",
     .stored = field::kMovementDate, .file = {"fecha", fields::MovementDateRule, CellForm::kDate},
     .type = type::MovementDate,
     .place = {.row = 15, .frame = kDateFrame}, .clearsMessageRowsAfter = true},
};

// The deletion screen labels the number, its check digit and the population
// key as the capture screen does, two rows lower, and joins the names.
constexpr core::DeletionLine AsOnTheCaptureScreen(const core::NoticeField& f) {
  return {f.place.row + 2, f.labelColumn, f.label, f.stored};
}
constexpr core::DeletionLine kDeletionLines[] = {
    AsOnTheCaptureScreen(kFields[0]),
    AsOnTheCaptureScreen(kFields[1]),
    AsOnTheCaptureScreen(kFields[2]),
    {.row = 9, .labelColumn = 9, .label = "NOMBRE COMPLETO DEL ASEGURADO"},
};

}  // namespace

const core::NoticeScreen kNoticeScreen{.fields = kFields,
                                       .commonDateRow = 15,
                                       .deletionLines = kDeletionLines,
                                       .constants = core::worker_notice::kConstants};

}  // namespace salary
