#include "termination/notice_screen.h"

#include "console/entry.h"
#include "core/deletion.h"
#include "core/movement_date.h"
#include "core/screen_text.h"
#include "fields/check_digits.h"
#include "fields/field_editor.h"
#include "fields/notice_fields.h"
#include "termination/notice_record.h"

namespace termination {
namespace {

using console::ClearRow;
using console::ShowMessage;
using console::WriteAt;
using core::CaptureSession;
using core::NoticeScreenUse;
namespace shared = core::notice;

constexpr int kFrameColumn = 43, kValueColumn = 46;
constexpr int kCauseRow = 9, kDateRow = 10, kWorkerKeyRow = 11;

// Where each DataNumber stands and which bytes it fills; the row is the
// DataNumber + 3.
struct Place {
  int labelColumn;
  const char* label;
  int offset, length;
};
constexpr Place kPlaces[] = {
    {12, "NUMERO DE SEGURIDAD SOCIAL", shared::kSocialSecurity, shared::kSocialSecurityLength},
    {20, "DIGITO VERIFICADOR", shared::kCheckDigit, shared::kCheckDigitLength},
    {22, "APELLIDO PATERNO", shared::kPaternal, shared::kPaternalLength},
    {22, "APELLIDO MATERNO", shared::kMaternal, shared::kMaternalLength},
    {18, "NOMBRE DEL ASEGURADO", shared::kGiven, shared::kGivenLength},
    {22, "CAUSA DE LA BAJA", field::kCause, field::kCauseLength},
    {19, "FECHA DE MOVIMIENTO", field::kDate, field::kDateLength},
    {18, "CLAVE DEL TRABAJADOR", field::kWorkerKey, field::kWorkerKeyLength},
};
constexpr int kHighestDataNumber = static_cast<int>(std::size(kPlaces));
constexpr int Row(int dataNumber) { return dataNumber + 3; }

void Store(CaptureSession& s, int dataNumber, std::string_view value) {
  const Place& p = kPlaces[dataNumber - 1];
  s.notice.Set(p.offset, p.length, value);
}
void Frame(console::Console& con, int row, const char* utf8) {
  core::WriteFrame(con, row, kFrameColumn, console::Cp437(utf8));
}
bool HasCommonDate(const CaptureSession& s) { return s.commonMovementDate != std::string(8, ' '); }

bool TypeSocialSecurityNumber(CaptureSession& s) {
  console::Console& con = s.console;
  Frame(con, Row(1), ":[ ░░░░░░░░░░ ]");
  ClearRow(con, 18);
  ShowMessage(con, 18, 2, console::Cp437("ANOTAR : Número de Seguridad Social asignado por el ZEVO,  "));
  ShowMessage(con, 19, 1, "          0 para MENU DE OPCIONES ");
  con.Beep();
  con.MoveCursor(Row(1), kValueColumn);
  const std::string number = fields::SocialSecurityNumberEditor(con, "", 10);
  if (number == "0") return false;
  Store(s, 1, number);
  return true;
}

// The wrong digit's message stays on row 19 while the digit is typed again.
void TypeCheckDigit(CaptureSession& s) {
  console::Console& con = s.console;
  Frame(con, Row(2), ":[ ░ ]");
  ClearRow(con, 18);
  ClearRow(con, 19);
  ShowMessage(con, 18, 18, " Capture el Digito Verificador ");
  const char expected =
      static_cast<char>('0' + fields::SocialSecurityCheckDigit(s.notice.Field(shared::kSocialSecurity, 10)));
  for (;;) {
    con.Beep();
    console::NumericEntry(con, s.entry, console::kDigitsOnly, 1, Row(2), kValueColumn);
    ClearRow(con, 18);
    ClearRow(con, 19);
    if (s.entry.text[0] == expected) break;
    ShowMessage(con, 19, 6, "ERROR : El Digito Verificador anotado es incorrecto, anote nuevamente.");
  }
  Store(s, 2, std::string(1, expected));
}

void ShowCauses(console::Console& con) {
  ShowMessage(con, 18, 3, "CAUSAS:  (1) Termino de Contrato      (3) Abandono de Empleo    (5) Clausura");
  ShowMessage(con, 19, 12, "(2) Separacion Voluntaria    (4) Defuncion             (6) Otras");
}

// First asked with the message rows cleared; a refused cause, or a correction,
// asks again with rows 18 and 19 blanked and the error left on row 20.
void TypeCause(CaptureSession& s, bool again) {
  console::Console& con = s.console;
  for (;;) {
    Frame(con, kCauseRow, ":[ ░ ]");
    if (again) {
      ClearRow(con, 18);
      ClearRow(con, 19);
    } else {
      console::ClearMessageRows(con);
    }
    ShowCauses(con);
    con.Beep();
    console::NumericEntry(con, s.entry, console::kDigitsOnly, 1, kCauseRow, kValueColumn);
    ClearRow(con, 19);
    if (s.entry.value >= 1 && s.entry.value <= 6) break;
    ShowMessage(con, 20, 15, "ERROR : Causa de la baja invalida, anote nuevamente.");
    again = true;
  }
  Store(s, 6, s.entry.text);
}

// In order, a common date is taken without a question; a correction always asks.
void TypeDate(CaptureSession& s, bool inOrder) {
  console::Console& con = s.console;
  bool first = true;
  for (;;) {
    Frame(con, kDateRow, ":[          ]");
    WriteAt(con, kDateRow, kValueColumn, s.commonMovementDate);
    if (first) console::ClearMessageRows(con);
    first = false;
    if (inOrder && HasCommonDate(s)) {
      Store(s, 7, s.commonMovementDate);
      return;
    }
    ShowMessage(con, 16, 10, s.profile.headerDateHint.text);  // the header screen's hint, two rows up
    con.Beep();
    console::NumericEntry(con, s.entry, console::kDigitsOrEmpty, 8, kDateRow, kValueColumn);
    ClearRow(con, 19);
    if (s.entry.text.empty()) {
      if (!HasCommonDate(s)) continue;
      Store(s, 7, s.commonMovementDate);
      return;
    }
    if (core::MovementDateCheck(s.entry.text, s.machine.clock.Today())) {
      Store(s, 7, s.entry.text);
      return;
    }
    ShowMessage(con, 19, 20, "ERROR :  Fecha invalida, anote nuevamente.");
  }
}

void TypeWorkerKey(CaptureSession& s) {
  console::Console& con = s.console;
  Frame(con, kWorkerKeyRow, ":[            ]");
  console::ClearMessageRows(con);
  ShowMessage(con, 18, 17, "Anotar la clave correspondiente al trabajador");
  con.Beep();
  Store(s, 8, console::PositionalEntry(con, 10, kWorkerKeyRow, kValueColumn));
}

// Returns false when the operator typed 0 for the social security number.
bool TypeField(CaptureSession& s, int dataNumber, bool inOrder) {
  console::Console& con = s.console;
  switch (dataNumber) {
    case 1:
      if (!TypeSocialSecurityNumber(s)) return false;
      TypeCheckDigit(s);
      return true;
    case 2:
      TypeCheckDigit(s);
      return true;
    case 3:
      Store(s, 3, fields::PaternalSurnameField(con, Row(3)));
      return true;
    case 4:
      Store(s, 4, fields::MaternalSurnameField(con, Row(4)));
      return true;
    case 5:
      Store(s, 5, fields::GivenNameField(con, Row(5)));
      return true;
    case 6:
      TypeCause(s, !inOrder);
      return true;
    case 7:
      TypeDate(s, inOrder);
      return true;
    case 8:
      TypeWorkerKey(s);
      return true;
  }
  return true;
}

void DrawLabels(CaptureSession& s) {
  for (int n = 1; n <= kHighestDataNumber; ++n) WriteAt(s.console, Row(n), kPlaces[n - 1].labelColumn, kPlaces[n - 1].label);
  if (HasCommonDate(s)) WriteAt(s.console, kDateRow, kFrameColumn, core::Framed(s.commonMovementDate));
}

void ShowStored(CaptureSession& s) {
  for (int n = 1; n <= kHighestDataNumber; ++n)
    WriteAt(s.console, Row(n), kFrameColumn, core::Framed(s.notice.Field(kPlaces[n - 1].offset, kPlaces[n - 1].length)));
}

void ShowForDeletion(CaptureSession& s) {
  console::Console& con = s.console;
  WriteAt(con, 6, 4, "        NUMERO DE SEGURIDAD SOCIAL");
  WriteAt(con, 7, 20, "DIGITO VERIFICADOR");
  WriteAt(con, 8, 9, "NOMBRE COMPLETO DEL ASEGURADO");
  WriteAt(con, 6, 43, ": (" + s.notice.Field(shared::kSocialSecurity, shared::kSocialSecurityLength) + ")");
  WriteAt(con, 7, 43, ": (" + s.notice.Field(shared::kCheckDigit, shared::kCheckDigitLength) + ")");
  WriteAt(con, 8, 43, ": (" + core::DeletionScreenName(s.notice) + ")");
}

}  // namespace

bool TerminationNoticeScreen(CaptureSession& session, NoticeScreenUse use) {
  switch (use) {
    case NoticeScreenUse::kDrawLabels:
      DrawLabels(session);
      return true;
    case NoticeScreenUse::kShowStored:
      ShowStored(session);
      return true;
    case NoticeScreenUse::kDeletionDisplay:
      ShowForDeletion(session);
      return true;
    case NoticeScreenUse::kCorrectOne:
      return TypeField(session, session.correcting, false);
    case NoticeScreenUse::kCaptureAll:
      for (int n : {1, 3, 4, 5, 6, 7, 8})
        if (!TypeField(session, n, true)) return false;
      return true;
  }
  return true;
}

void TerminationMarkDeleted(core::Record& notice) {
  for (const Place& p : kPlaces) notice.Set(p.offset, p.length, "");
}

}  // namespace termination
