#include "core/header_screen.h"

#include "console/entry.h"
#include "console/text.h"
#include "core/movement_date.h"
#include "core/screen_text.h"
#include "core/title_row.h"
#include "fields/value_rules.h"
#include "fields/field_editor.h"

namespace core {
namespace {

using console::ClearRow;
using console::ShowMessage;
using console::WriteAt;

// The frame's opening ":[ " fills columns 38 to 40, so typing starts at 41.
constexpr int kFrameColumn = 38, kFieldColumn = 41;
constexpr int kRegistrationRow = 7, kCheckDigitRow = 8, kNameRow = 9, kGuideRow = 10;
constexpr int kHintRow = 17;
// An entry equal to this is not stored: it keeps the registration number in memory or, when there
// is none, leaves the screen.
const char kNoRegistration[] = "0000000000";

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The row is cleared first, so that a longer hint shown before leaves no tail behind a shorter
// one.
void Hint(console::Console& con, const PlacedText& hint) {
  ClearRow(con, hint.row);
  ShowPlaced(con, hint);
  con.Beep();
}

// Shows what session.header holds without reading the file; DrawHeaderScreen reads it just before.
void ShowStoredHeader(CaptureSession& session) {
  console::Console& con = session.console;
  const EmployerHeader& h = session.header;
  WriteAt(con, kRegistrationRow, kFrameColumn, Framed(h.registration));
  WriteAt(con, kCheckDigitRow, kFrameColumn, Framed(h.checkDigit));
  WriteAt(con, kNameRow, kFrameColumn, Framed(h.name));
  WriteAt(con, kGuideRow, kFrameColumn, Framed(h.guideFirst + "-" + h.guideSecond));
}

// Draws the screen afresh; for a stored header, record 1 is read again, so
// that edits never confirmed are forgotten.
void DrawHeaderScreen(CaptureSession& session) {
  console::Console& con = session.console;
  // With the record about to be read again there is no correction left to save, and StoreHeader
  // must not write one.
  session.headerCorrected = false;
  con.Normal();
  con.Clear();
  DrawTitleRow(session);
  WriteAt(con, 2, 25, "OPCION 1: CAPTURA DE INFORMACION");
  console::ShowMessageInline(con, 4, 25, " DATOS GENERALES DE LA EMPRESA: ");
  WriteAt(con, kRegistrationRow, 10, "NUMERO DE REGISTRO PATRONAL");
  WriteAt(con, kCheckDigitRow, 19, "DIGITO VERIFICADOR");
  WriteAt(con, kNameRow, 17, "NOMBRE DE LA EMPRESA");
  WriteAt(con, kGuideRow, 23, "NUMERO DE GUIA");
  // A new capture has no stored header to show. session.header is left as it is, so a registration
  // number still in memory can be offered by TypeRegistration.
  if (session.captureOption == 11) return;
  session.header = session.workFile.ReadHeader();
  ShowStoredHeader(session);
}

// Returns false when zeros were typed and no registration number is in memory.
bool TypeRegistration(CaptureSession& session) {
  console::Console& con = session.console;
  const ProgramProfile& profile = session.profile;
  std::string& registration = session.header.registration;
  WriteFrame(con, profile.headerRegistrationFrame.row, profile.headerRegistrationFrame.column,
             profile.headerRegistrationFrame.text);
  Hint(con, {kHintRow, 3, " ANOTAR :  Registro Patronal asignado por el ZEVO , 0 para MENU DE OPCIONES "});
  if (!IsBlank(registration)) WriteAt(con, kRegistrationRow, kFrameColumn, ":[ " + registration);
  for (;;) {
    console::NumericEntry(con, session.entry, console::kLetterFirst, 10, kRegistrationRow, kFieldColumn);
    if (session.entry.text == kNoRegistration) break;
    // The entry gives a letter or digit and nine digits, which the rule
    // takes as they are; the rule is the one a diskette file is checked by.
    fields::Verdict checked = fields::RegistrationRule(session.entry.text);
    if (checked) {
      registration = checked.stored;
      return true;
    }
    ShowMessage(con, 19, 6, checked.message);
  }
  if (IsBlank(registration)) return false;
  WriteAt(con, kRegistrationRow, kFrameColumn, ":[ " + registration);
  return true;
}

void TypeCheckDigit(CaptureSession& session) {
  console::Console& con = session.console;
  const PlacedText& frame = session.profile.headerCheckDigitFrame;
  WriteFrame(con, frame.row, frame.column, frame.text);
  ClearRow(con, kHintRow);
  ShowMessage(con, kHintRow, 18, " Capture el Digito Verificador. ");
  for (;;) {
    con.Beep();
    console::NumericEntry(con, session.entry, console::kDigitsOnly, 1, kCheckDigitRow, kFieldColumn);
    ClearRow(con, 19);
    fields::Verdict digit =
        fields::RegistrationCheckDigitRule(session.entry.text, {.socialSecurity = session.header.registration});
    if (digit) {
      session.header.checkDigit = digit.stored;
      return;
    }
    ShowMessage(con, 19, 6, digit.message);
  }
}

void TypeName(CaptureSession& session) {
  console::Console& con = session.console;
  const PlacedText& frame = session.profile.headerNameFrame;
  WriteFrame(con, frame.row, frame.column, frame.text);
  Hint(con, {kHintRow, 16, console::Cp437(" Nombre de la Empresa o Patron  (& en lugar de Ñ) ")});
  con.MoveCursor(kNameRow, kFieldColumn);
  // The stored name is padded to 30 characters; the padding is trimmed before editing and put back
  // afterwards, so session.header.name keeps its fixed length.
  std::string name = fields::FieldEditor(con, console::TrimmedRight(session.header.name), 30, fields::kAlphanumeric);
  name.resize(30, ' ');
  session.header.name = name;
}

void TypeGuideNumber(CaptureSession& session) {
  console::Console& con = session.console;
  WriteFrame(con, kGuideRow, kFrameColumn, console::Cp437(":[ ░░-░░░ ]"));
  Hint(con, session.profile.guideNumberHint);
  con.MoveCursor(kGuideRow, kFieldColumn);
  // Editing starts from an empty text, so the guide number is typed anew even in a correction.
  std::string guide = fields::GuideNumberEditor(con, "", 6);
  // The character at index 2 is the separator and is left out: "12-400" gives "12" and "400".
  session.header.guideFirst = guide.substr(0, 2);
  session.header.guideSecond = guide.substr(3, 3);
  ClearRow(con, 19);
}

// Only the registration number can end the typing early; false then means that the other three
// fields were not asked for.
bool TypeHeaderFields(CaptureSession& session) {
  if (!TypeRegistration(session)) return false;
  TypeCheckDigit(session);
  TypeName(session);
  TypeGuideNumber(session);
  return true;
}

void PrepareRetyping(CaptureSession& session) {
  console::Console& con = session.console;
  const HeaderRetyping& retyping = session.profile.headerRetyping;
  if (retyping.clearsConfirmation) ClearRow(con, session.profile.headerConfirmation.text.row);
  if (retyping.blanksFields)
    for (int row = kRegistrationRow; row <= kGuideRow; ++row) WriteAt(con, row, kFrameColumn, std::string(41, ' '));
}

char AskHeaderCorrection(CaptureSession& session) {
  const PlacedText& question = session.profile.headerCorrectionQuestion.text;
  if (session.profile.secondHeaderQuestionUsesPositionalEntry) return AskSOrN(session.console, question, false);
  return console::ConfirmPrompt(session.console, question.text, question.row, question.column);
}

// A new header starts with no notices and is the file's only record so far, hence the counts of 0
// and 1. A stored header confirmed without corrections is not written.
void StoreHeader(CaptureSession& session) {
  if (session.captureOption == 11) {
    session.header.noticeCount = 0;
    session.workFile.WriteHeader(session.header, session.profile.headerFiller);
    session.recordCount = 1;
  } else if (session.headerCorrected) {
    // The count is the one read with the header: a correction never changes it.
    session.workFile.WriteHeader(session.header, session.profile.headerFiller);
  }
}

}  // namespace

bool EmployerHeaderScreen(CaptureSession& session) {
  console::Console& con = session.console;
  const ProgramProfile& profile = session.profile;
  const bool newCapture = session.captureOption == 11;
  DrawHeaderScreen(session);
  if (newCapture && !TypeHeaderFields(session)) return false;
  for (;;) {
    ClearRow(con, kHintRow);
    if (Ask(con, profile.headerConfirmation) == 'S') {
      StoreHeader(session);
      break;
    }
    if (!newCapture) {
      if (AskHeaderCorrection(session) == 'N') {
        if (profile.declinedHeaderCorrectionGoesToCommonDate) {
          // What is in memory must be what the file holds: the status lines show it.
          session.header = session.workFile.ReadHeader();
          session.headerCorrected = false;
          break;
        }
        DrawHeaderScreen(session);
        continue;
      }
      ClearRow(con, profile.headerCorrectionQuestion.text.row);
      session.headerCorrected = true;
    }
    PrepareRetyping(session);
    if (!TypeHeaderFields(session)) return false;
  }
  CommonMovementDateQuestion(session);
  session.currentNoticeNumber = session.captureOption == 13 ? 0 : session.header.noticeCount + 1;
  return true;
}

void CommonMovementDateQuestion(CaptureSession& session) {
  console::Console& con = session.console;
  const ProgramProfile& profile = session.profile;
  for (;;) {
    for (int row : {15, 16, 17}) ClearRow(con, row);
    WriteAt(con, 13, 14, "TODOS LOS AVISOS TIENEN");
    const char same = Ask(con, profile.commonDateQuestion);
    for (;;) {
      session.commonMovementDate = std::string(8, ' ');
      if (same == 'N') return;
      WriteAt(con, 15, 18, "FECHA DE MOVIMIENTO");
      WritePlaced(con, profile.commonDateEntry.text);
      ShowPlaced(con, profile.headerDateHint);
      BeforeAnswer(con, profile.commonDateEntry);
      console::NumericEntry(con, session.entry, console::kDigitsOnly, 8, 15, kFieldColumn);
      ClearRow(con, 19);
      if (MovementDateCheck(session.entry.text, session.machine.clock.Today())) break;
      ShowMessage(con, 19, 20, "ERROR :  Fecha invalida, anote nuevamente.");
    }
    session.commonMovementDate = session.entry.text;
    ClearRow(con, kHintRow);
    if (AskSOrN(con, profile.commonDateConfirmation.text, profile.commonDateConfirmation.beep) == 'S') return;
  }
}

}  // namespace core
