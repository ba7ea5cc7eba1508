#include "reentry/notice_screen.h"

#include "console/entry.h"
#include "core/deletion.h"
#include "core/movement_date.h"
#include "core/screen_text.h"
#include "fields/check_digits.h"
#include "fields/field_editor.h"
#include "fields/notice_fields.h"

namespace reentry {
namespace {

using console::ClearRow;
using console::ShowMessage;
using console::WriteAt;
using core::CaptureSession;
using core::NoticeScreenUse;
namespace common = core::notice;

constexpr int kFrameColumn = 43, kFieldColumn = 46, kHighestDataNumber = 13;
constexpr int kMovementDateRow = 16;

void Frame(console::Console& con, int row, const char* utf8Frame) {
  core::WriteFrame(con, row, kFrameColumn, console::Cp437(utf8Frame));
}

// Row 18 cleared, the hint highlighted from `column`.
void Hint(console::Console& con, int column, const std::string& text) {
  ClearRow(con, 18);
  ShowMessage(con, 18, column, text);
}

bool TypeSocialSecurityNumber(CaptureSession& s) {
  console::Console& con = s.console;
  Frame(con, 4, ":[ ░░░░░░░░░░ ]");
  Hint(con, 2, console::Cp437("ANOTAR : Número de Seguridad Social asignado por el ZEVO,  "));
  ShowMessage(con, 19, 1, "          0 para MENU DE OPCIONES ");
  con.Beep();
  con.MoveCursor(4, kFieldColumn);
  std::string number = fields::SocialSecurityNumberEditor(con, "", 10);
  if (number == "0") return false;
  s.notice.Set(common::kSocialSecurity, common::kSocialSecurityLength, number);
  return true;
}

void TypeCheckDigit(CaptureSession& s) {
  console::Console& con = s.console;
  Frame(con, 5, ":[ ░ ]");
  Hint(con, 18, " Capture el Digito Verificador ");
  const std::string number = s.notice.Field(common::kSocialSecurity, common::kSocialSecurityLength);
  const char expected = static_cast<char>('0' + fields::SocialSecurityCheckDigit(number));
  for (;;) {
    con.Beep();
    console::NumericEntry(con, s.entry, console::kDigitsOnly, 1, 5, kFieldColumn);
    ClearRow(con, 19);
    if (s.entry.text[0] == expected) break;
    ShowMessage(con, 19, 6, "ERROR : El Digito Verificador anotado es incorrecto, anote nuevamente.");
  }
  s.notice.Set(common::kCheckDigit, common::kCheckDigitLength, std::string(1, expected));
}

void TypePopulationKey(CaptureSession& s) {
  console::Console& con = s.console;
  Frame(con, 6, ":[ ░░░░░░░░░░░░░░░░░░ ]");
  console::ClearMessageRows(con);
  ShowMessage(con, 18, 3, "    ANOTAR : Si no Conoce la Clave Unica , Teclear < ENTER >.");
  con.MoveCursor(6, kFieldColumn);
  s.notice.Set(field::kPopulationKey, field::kPopulationKeyLength, fields::PopulationKeyEditor(con, "", 18));
}

void TypeWorkerKey(CaptureSession& s) {
  console::Console& con = s.console;
  Frame(con, 10, ":[            ]");
  Hint(con, 3, " Si desea identificar a su Trabajador o dejar en blanco, PRESIONE <ENTER> ");
  con.Beep();
  s.notice.Set(field::kWorkerKey, field::kWorkerKeyLength, console::PositionalEntry(con, 10, 10, kFieldColumn));
}

void TypeSalary(CaptureSession& s) {
  s.notice.Set(field::kSalary, field::kSalaryLength, fields::DailySalaryField(s.console, 11));
  s.notice.Set(field::kZeros, field::kZerosLength, "000000");
}

void TypeReducedWeek(CaptureSession& s) {
  console::Console& con = s.console;
  Frame(con, 14, ":[ ░ ]");
  ClearRow(con, 19);
  Hint(con, 6, "ANOTAR : De 1 a 5 para Semana Reducida, 6 para Jornada Reducida");
  ShowMessage(con, 19, 1, "              0 sin Semana o Jornada Reducida");
  for (;;) {
    con.Beep();
    console::NumericEntry(con, s.entry, console::kDigitsOnly, 1, 14, kFieldColumn);
    ClearRow(con, 20);
    if (s.entry.value <= 6) break;
    ShowMessage(con, 20, 11, "ERROR : El Tipo de Jornada debe ser de 0 a 6, anote nuevamente.");
  }
  s.notice.Set(field::kReducedWeek, 1, s.entry.text);
}

void TypeUmf(CaptureSession& s) {
  console::Console& con = s.console;
  Frame(con, 15, ":[ ░░░ ]");
  ClearRow(con, 19);
  Hint(con, 14, "ANOTAR : El numero de UMF proporcionado por el Instituto");
  con.Beep();
  console::NumericEntry(con, s.entry, console::kDigitsOnly, 3, 15, kFieldColumn);
  ClearRow(con, 19);
  s.notice.Set(field::kUmf, field::kUmfLength, s.entry.text);
}

// Enter alone takes the common date when there is one, and is asked again
// (without a message) when there is none.
void TypeMovementDate(CaptureSession& s) {
  console::Console& con = s.console;
  const bool hasCommonDate = s.commonMovementDate != std::string(8, ' ');
  for (;;) {
    WriteAt(con, kMovementDateRow, 19, "FECHA DE MOVIMIENTO");
    Frame(con, kMovementDateRow, ":[          ]");
    WriteAt(con, kMovementDateRow, kFieldColumn, s.commonMovementDate);
    Hint(con, 7, console::Cp437(" Fecha de Reingreso del asegurado  en la forma (DDMMAAAA) Dia Mes Año "));
    con.Beep();
    console::NumericEntry(con, s.entry, console::kDigitsOrEmpty, 8, kMovementDateRow, kFieldColumn);
    ClearRow(con, 19);
    if (s.entry.text.empty()) {
      if (!hasCommonDate) continue;
      s.notice.Set(field::kMovementDate, field::kMovementDateLength, s.commonMovementDate);
      return;
    }
    if (core::MovementDateCheck(s.entry.text, s.machine.clock.Today())) {
      s.notice.Set(field::kMovementDate, field::kMovementDateLength, s.entry.text);
      return;
    }
    ShowMessage(con, 19, 20, "ERROR :  Fecha invalida, anote nuevamente.");
  }
}

bool TypeSocialSecurityAndCheckDigit(CaptureSession& s) {
  if (!TypeSocialSecurityNumber(s)) return false;
  TypeCheckDigit(s);
  return true;
}
void TypePaternal(CaptureSession& s) {
  s.notice.Set(common::kPaternal, common::kPaternalLength, fields::PaternalSurnameField(s.console, 7));
}
void TypeMaternal(CaptureSession& s) {
  s.notice.Set(common::kMaternal, common::kMaternalLength, fields::MaternalSurnameField(s.console, 8));
}
void TypeGiven(CaptureSession& s) {
  s.notice.Set(common::kGiven, common::kGivenLength, fields::GivenNameField(s.console, 9));
}
void TypeWorkerType(CaptureSession& s) {
  s.notice.Set(field::kWorkerType, 1, fields::WorkerTypeField(s.console, s.entry, 12));
}
void TypeSalaryType(CaptureSession& s) {
  s.notice.Set(field::kSalaryType, 1, fields::SalaryTypeField(s.console, s.entry, 13));
}
// Every field but the social security number always ends with a value.
template <void (*Type)(CaptureSession&)>
bool Always(CaptureSession& s) {
  Type(s);
  return true;
}

// The fields by DataNumber (index 0 is DataNumber 1, which is the number and
// then its check digit). A field returns false when the operator typed 0 for
// the social security number.
using FieldRoutine = bool (*)(CaptureSession&);
constexpr FieldRoutine kFields[kHighestDataNumber] = {
    TypeSocialSecurityAndCheckDigit,
    Always<TypeCheckDigit>,
    Always<TypePopulationKey>,
    Always<TypePaternal>,
    Always<TypeMaternal>,
    Always<TypeGiven>,
    Always<TypeWorkerKey>,
    Always<TypeSalary>,
    Always<TypeWorkerType>,
    Always<TypeSalaryType>,
    Always<TypeReducedWeek>,
    Always<TypeUmf>,
    Always<TypeMovementDate>,
};

void DrawLabels(CaptureSession& s) {
  console::Console& con = s.console;
  static const struct {
    int row, column;
    const char* text;
  } kLabels[] = {
      {4, 12, "NUMERO DE SEGURIDAD SOCIAL"},
      {5, 20, "DIGITO VERIFICADOR"},
      {6, 3, "CLAVE UNICA DE REGISTRO POBLACIONAL"},
      {7, 22, "APELLIDO PATERNO"},
      {8, 22, "APELLIDO MATERNO"},
      {9, 18, "NOMBRE DEL ASEGURADO"},
      {10, 18, "CLAVE DEL TRABAJADOR"},
      {11, 12, "SALARIO BASE DE COTIZACION"},
      {12, 20, "TIPO DE TRABAJADOR"},
      {13, 23, "TIPO DE SALARIO"},
      {14, 26, "TIPO DE PAGO"},
      {15, 35, "UMF"},
      {16, 19, "FECHA DE MOVIMIENTO"},
  };
  for (const auto& label : kLabels) WriteAt(con, label.row, label.column, label.text);
  if (s.commonMovementDate != std::string(8, ' '))
    WriteAt(con, kMovementDateRow, kFrameColumn, core::Framed(s.commonMovementDate));
}

void ShowStored(CaptureSession& s) {
  const core::Record& n = s.notice;
  const std::string salary = n.Field(field::kSalary, field::kSalaryLength);
  const std::string values[kHighestDataNumber] = {
      n.Field(common::kSocialSecurity, common::kSocialSecurityLength),
      n.Field(common::kCheckDigit, common::kCheckDigitLength),
      n.Field(field::kPopulationKey, field::kPopulationKeyLength),
      n.Field(common::kPaternal, common::kPaternalLength),
      n.Field(common::kMaternal, common::kMaternalLength),
      n.Field(common::kGiven, common::kGivenLength),
      n.Field(field::kWorkerKey, field::kWorkerKeyLength),
      salary.substr(0, 4) + "." + salary.substr(4, 2),
      n.Field(field::kWorkerType, 1),
      n.Field(field::kSalaryType, 1),
      n.Field(field::kReducedWeek, 1),
      n.Field(field::kUmf, field::kUmfLength),
      n.Field(field::kMovementDate, field::kMovementDateLength),
  };
  for (int i = 0; i < kHighestDataNumber; ++i) WriteAt(s.console, 4 + i, kFrameColumn, core::Framed(values[i]));
  // The zeros field is the program's constant, written with every stored notice.
  s.notice.Set(field::kZeros, field::kZerosLength, "000000");
}

void ShowForDeletion(CaptureSession& s) {
  console::Console& con = s.console;
  const core::Record& n = s.notice;
  WriteAt(con, 6, 4, "        NUMERO DE SEGURIDAD SOCIAL");
  WriteAt(con, 7, 20, "DIGITO VERIFICADOR");
  WriteAt(con, 8, 9, "   CLAVE UNICA DEL TRABAJADOR");
  WriteAt(con, 9, 9, "NOMBRE COMPLETO DEL ASEGURADO");
  WriteAt(con, 6, 43, ": (" + n.Field(common::kSocialSecurity, common::kSocialSecurityLength) + ")");
  WriteAt(con, 7, 43, ": (" + n.Field(common::kCheckDigit, common::kCheckDigitLength) + ")");
  WriteAt(con, 8, 43, ": (" + n.Field(field::kPopulationKey, field::kPopulationKeyLength) + ")");
  WriteAt(con, 9, 43, ": (" + core::DeletionScreenName(n) + ")");
}

}  // namespace

bool ReentryNoticeScreen(CaptureSession& session, NoticeScreenUse use) {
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
      if (session.correcting < 1 || session.correcting > kHighestDataNumber) return true;
      return kFields[session.correcting - 1](session);
    case NoticeScreenUse::kCaptureAll:
      // DataNumber 1 types the check digit too, so the in-order pass skips 2.
      for (int dataNumber = 1; dataNumber <= kHighestDataNumber; ++dataNumber)
        if (dataNumber != 2 && !kFields[dataNumber - 1](session)) return false;
      return true;
  }
  return true;
}

void ReentryMarkDeleted(core::Record& notice) {
  notice.Set(common::kSocialSecurity, common::kSocialSecurityLength, "");
  notice.Set(common::kCheckDigit, common::kCheckDigitLength, "");
  notice.Set(field::kPopulationKey, field::kPopulationKeyLength, "");
}

}  // namespace reentry
