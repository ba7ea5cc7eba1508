#include "salary/notice_screen.h"

#include "salary/record.h"

namespace salary {
namespace {

namespace type = core::notice_fields;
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
     .stored = {field::kSocialSecurity, field::kSocialSecurityLength}, .type = type::SocialSecurityNumber,
     .place = {.row = 4}, .alsoAsks = 2, .clearsMessageRowsAfter = true},
    {.dataNumber = 2, .labelColumn = 20, .label = "DIGITO VERIFICADOR",
     .stored = {field::kCheckDigit, field::kCheckDigitLength}, .type = type::CheckDigit,
     .place = {.row = 5, .errorRow = 20}, .clearsMessageRowsAfter = true},
    {.dataNumber = 3, .labelColumn = 3, .label = "CLAVE UNICA DE REGISTRO POBLACIONAL",
     .stored = {field::kPopulationKey, field::kPopulationKeyLength}, .type = type::PopulationKey,
     .place = {.row = 6, .hint = kPopulationKeyHint}},
    {.dataNumber = 4, .labelColumn = 22, .label = "APELLIDO PATERNO",
     .stored = {field::kPaternal, field::kPaternalLength}, .type = type::PaternalSurname, .place = {.row = 7},
     .clearsMessageRowsAfter = true},
    {.dataNumber = 5, .labelColumn = 22, .label = "APELLIDO MATERNO",
     .stored = {field::kMaternal, field::kMaternalLength}, .type = type::MaternalSurname, .place = {.row = 8},
     .clearsMessageRowsAfter = true},
    {.dataNumber = 6, .labelColumn = 18, .label = "NOMBRE DEL ASEGURADO",
     .stored = {field::kGiven, field::kGivenLength}, .type = type::GivenName, .place = {.row = 9},
     .clearsMessageRowsAfter = true},
    {.dataNumber = 7, .labelColumn = 18, .label = "CLAVE DEL TRABAJADOR",
     .stored = {field::kWorkerKey, field::kWorkerKeyLength}, .type = type::WorkerKey,
     .place = {.row = 10, .frame = kWorkerKeyFrame}, .clearsMessageRowsAfter = true},
    {.dataNumber = 8, .labelColumn = 12, .label = "SALARIO BASE DE COTIZACION",
     .stored = {field::kSalary, field::kSalaryLength}, .type = type::DailySalary, .place = {.row = 11},
     .shown = StoredShown::kSalaryWithPointOrZero},
    {.dataNumber = 9, .labelColumn = 20, .label = "TIPO DE TRABAJADOR",
     .stored = {field::kWorkerType, field::kWorkerTypeLength}, .type = type::WorkerType, .place = {.row = 12},
     .clearsMessageRowsAfter = true},
    {.dataNumber = 10, .labelColumn = 23, .label = "TIPO DE SALARIO",
     .stored = {field::kSalaryType, field::kSalaryTypeLength}, .type = type::SalaryType, .place = {.row = 13},
     .clearsMessageRowsAfter = true},
    {.dataNumber = 11, .labelColumn = 26, .label = "TIPO DE PAGO",
     .stored = {field::kReducedWeek, field::kReducedWeekLength}, .type = type::ReducedWeek, .place = {.row = 14},
     .clearsMessageRowsAfter = true},
    {.dataNumber = 12, .labelColumn = 19, .label = "FECHA DE MOVIMIENTO",
     .stored = {field::kMovementDate, field::kMovementDateLength}, .type = type::MovementDate,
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
    {.name = "fecha", .field = "FECHA DE MOVIMIENTO", .stored = {field::kMovementDate, field::kMovementDateLength},
     .rule = rule::MovementDateRule, .form = CellForm::kDate},
};

}  // namespace

const core::NoticeScreen kNoticeScreen{.fields = kFields,
                                       .commonDateRow = 15,
                                       .deletionLines = kDeletionLines,
                                       .constants = core::worker_notice::kConstants,
                                       .columns = kColumns};

}  // namespace salary
