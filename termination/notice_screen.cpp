#include "termination/notice_screen.h"

#include "console/entry.h"
#include "core/screen_text.h"
#include "core/session.h"
#include "fields/value_rules.h"
#include "platform/cp437.h"
#include "termination/record.h"

namespace termination {
namespace {

using console::ClearRow;
using console::ShowMessage;
using core::CaptureSession;
using core::NoticeField;
namespace type = core::notice_fields;
using core::CellForm;

void Store(CaptureSession& s, const NoticeField& f, std::string_view value) {
  s.notice.Set(f.stored.offset, f.stored.length, value);
}
void Frame(CaptureSession& s, const NoticeField& f, std::string_view utf8) {
  core::WriteFrame(s.console, f.place.row, f.place.frameColumn, platform::Cp437(utf8));
}
bool HasCommonDate(const CaptureSession& s) { return s.commonMovementDate != std::string(8, ' '); }

// Unlike the other programs' digit, the hint and the row under it go before
// the digit is typed and again after each try: a wrong digit leaves only its
// message on row 19 while the digit is typed again.
bool CheckDigit(CaptureSession& s, const NoticeField& f) {
  console::Console& con = s.console;
  Frame(s, f, ":[ ░ ]");
  ClearRow(con, 18);
  ClearRow(con, 19);
  ShowMessage(con, 18, 18, " Capture el Digito Verificador ");
  const std::string number = s.notice.Field(field::kSocialSecurity);
  for (;;) {
    con.Beep();
    console::NumericEntry(con, s.entry, console::kDigitsOnly, 1, f.place.row, f.place.column);
    ClearRow(con, 18);
    ClearRow(con, 19);
    fields::Verdict digit = fields::SocialSecurityCheckDigitRule(s.entry.text, {.socialSecurity = number});
    if (digit) {
      Store(s, f, digit.stored);
      return true;
    }
    ShowMessage(con, 19, 6, digit.message);
  }
}

// The six causes, each code at column 12, 41 or 67 of rows 18 and 19. The
// first try clears the message rows; a refused cause, and a correction, ask
// again with rows 18 and 19 blanked and the error left on row 20.
bool Cause(CaptureSession& s, const NoticeField& f) {
  console::Console& con = s.console;
  bool again = s.correcting != 0;
  for (;;) {
    Frame(s, f, ":[ ░ ]");
    if (again) {
      ClearRow(con, 18);
      ClearRow(con, 19);
    } else {
      console::ClearMessageRows(con);
    }
    ShowMessage(con, 18, 3, "CAUSAS:  (1) Termino de Contrato      (3) Abandono de Empleo    (5) Clausura");
    ShowMessage(con, 19, 12, "(2) Separacion Voluntaria    (4) Defuncion             (6) Otras");
    con.Beep();
    console::NumericEntry(con, s.entry, console::kDigitsOnly, 1, f.place.row, f.place.column);
    ClearRow(con, 19);
    fields::Verdict cause = fields::TerminationCauseRule(s.entry.text);
    if (cause) {
      Store(s, f, cause.stored);
      return true;
    }
    ShowMessage(con, 20, 15, cause.message);
    again = true;
  }
}

// In the in-order pass a common date is the notice's date without a question;
// a correction always asks, and Enter alone then takes the common date again.
bool Date(CaptureSession& s, const NoticeField& f) {
  console::Console& con = s.console;
  Frame(s, f, ":[          ]");
  console::WriteAt(con, f.place.row, f.place.column, s.commonMovementDate);
  console::ClearMessageRows(con);
  if (s.correcting == 0 && HasCommonDate(s)) {
    Store(s, f, s.commonMovementDate);
    return true;
  }
  return type::MovementDate(s, f);
}

constexpr NoticeField kFields[] = {
    {1, 12, "NUMERO DE SEGURIDAD SOCIAL", field::kSocialSecurity,
     {"nss", fields::SocialSecurityNumberRule, CellForm::kNumberMaybeWithDigit},
     type::SocialSecurityNumber, {.row = 4}, core::StoredShown::kAsStored, 2},
    {2, 20, "DIGITO VERIFICADOR", field::kCheckDigit,
     {"digito", fields::SocialSecurityCheckDigitRule, CellForm::kAsTyped, true}, CheckDigit, {.row = 5}},
    {3, 22, "APELLIDO PATERNO", field::kPaternal,
     {"paterno", fields::RequiredNameRule}, fields::PaternalSurnameField, {.row = 6}},
    {4, 22, "APELLIDO MATERNO", field::kMaternal,
     {"materno", fields::OptionalNameRule, CellForm::kAsTyped, true}, fields::MaternalSurnameField, {.row = 7}},
    {5, 18, "NOMBRE DEL ASEGURADO", field::kGiven,
     {"nombre", fields::RequiredNameRule}, fields::GivenNameField, {.row = 8}},
    {6, 22, "CAUSA DE LA BAJA", field::kCause, {"causa", fields::TerminationCauseRule}, Cause, {.row = 9}},
    {7, 19, "FECHA DE MOVIMIENTO", field::kMovementDate, {"fecha", fields::MovementDateRule, CellForm::kDate}, Date,
     {.row = 10, .hintColumn = 10, .hintRow = 16}},
    {.dataNumber = 8, .labelColumn = 18, .label = "CLAVE DEL TRABAJADOR", .stored = field::kWorkerKey,
     .file = {"clave_trabajador", fields::WorkerKeyRule, CellForm::kAsTyped, true},
     .type = fields::WorkerKeyField,
     .place = {.row = 11, .hintColumn = 17, .hint = "Anotar la clave correspondiente al trabajador"},
     .clearsMessageRowsBefore = true},
};

constexpr core::DeletionLine kDeletionLines[] = {
    {6, 4, "        NUMERO DE SEGURIDAD SOCIAL", field::kSocialSecurity},
    {7, 20, "DIGITO VERIFICADOR", field::kCheckDigit},
    {8, 9, "NOMBRE COMPLETO DEL ASEGURADO", {}},
};

}  // namespace

const core::NoticeScreen kNoticeScreen{.fields = kFields, .commonDateRow = 10, .deletionLines = kDeletionLines};

}  // namespace termination
