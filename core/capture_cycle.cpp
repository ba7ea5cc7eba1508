#include "core/capture_cycle.h"

#include "console/entry.h"
#include "core/formats.h"
#include "core/notice_screen.h"
#include "core/screen_text.h"
#include "core/title_row.h"

namespace core {
namespace {

using console::ClearRow;
using console::WriteAt;

constexpr int kReturnToMenu = 9999;

void DrawStatusLines(CaptureSession& session) {
  console::Console& con = session.console;
  WriteAt(con, 22, 3, "REGISTRO PATRONAL :");
  WriteAt(con, 22, 40, "TOTAL DE REGISTROS CAPTURADOS:");
  WriteAt(con, 23, 3, "NOMBRE :");
  WriteAt(con, 23, 42, "NO. DE REGISTRO A CAPTURAR:");
  if (session.captureOption == 13) {
    WriteAt(con, 23, 42, std::string(39, ' '));
    WritePlaced(con, session.profile.correctionStatusLabel);
    ShowStoredNotice(session);
  }
  console::ShowMessageInline(con, 22, 23, session.header.registration);
  console::ShowMessageInline(con, 22, 74, Using("#,###", {long{session.header.noticeCount}}));
  console::ShowMessageInline(con, 23, 12, session.header.name);
  console::ShowMessageInline(con, 23, 74, Using("#,###", {long{session.currentNoticeNumber}}));
}

// Draws the screen for the next notice; in option 13 the operator first chooses
// it. Returns false for 9999.
bool DrawNoticeScreen(CaptureSession& session) {
  console::Console& con = session.console;
  const ProgramProfile& profile = session.profile;
  session.correcting = 0;
  session.changed = false;
  con.Normal();
  con.Clear();
  DrawTitleRow(session);
  WriteAt(con, 2, 25, "OPCION 1: CAPTURA DE INFORMACION");
  if (session.captureOption == 13) {
    const NoticeChoice choice{"ANOTAR EL NUMERO DE REGISTRO A CORREGIR (de 1 a", profile.correctionReturnHint,
                              profile.correctionDeletedLine, false};
    WritePlaced(con, profile.correctionTitle);
    const int n = ChooseNotice(session, choice);
    if (n == 0) return false;
    session.currentNoticeNumber = n;
  }
  ClearRow(con, 14);
  DrawNoticeLabels(session);
  DrawStatusLines(session);
  return true;
}

void ShowDataNumbers(CaptureSession& session) {
  const ProgramProfile& profile = session.profile;
  const std::string pattern = "(" + std::string(static_cast<size_t>(profile.dataNumberDigits), '#') + ")";
  for (const NoticeField& field : profile.noticeScreen->fields)
    console::ShowMessageInline(session.console, field.place.row, 39, Using(pattern, {long{field.dataNumber}}));
}

int AskDataNumber(CaptureSession& session) {
  console::Console& con = session.console;
  const ProgramProfile& profile = session.profile;
  const PlacedText& question = profile.dataNumberQuestion.text;
  for (;;) {
    ClearRow(con, question.row);
    WritePlaced(con, question);
    ClearRow(con, profile.dataNumberHint.row);
    ShowPlaced(con, profile.dataNumberHint);
    BeforeAnswer(con, profile.dataNumberQuestion);
    console::NumericEntry(con, session.entry, console::kDigitsOnly, profile.dataNumberDigits, question.row,
                          AnswerColumn(question));
    ClearRow(con, question.row);
    ClearRow(con, profile.dataNumberHint.row);
    const int number = static_cast<int>(session.entry.value);
    if (number <= profile.HighestDataNumber() || !profile.dataNumberAboveHighestAsksAgain) return number;
  }
}

// Asks "DATOS CORRECTOS" until the operator lets the notice be stored, typing
// single fields again in between. Returns false when a correction of the social
// security number was abandoned with 0.
bool ConfirmNotice(CaptureSession& session) {
  console::Console& con = session.console;
  const ProgramProfile& profile = session.profile;
  const PlacedText& prompt = profile.noticeConfirmation.text;
  for (;;) {
    ClearRow(con, prompt.row);
    ClearRow(con, prompt.row + 1);
    const char answer = Ask(con, profile.noticeConfirmation);
    session.correcting = 0;
    if (answer == 'S') return true;
    ShowDataNumbers(session);
    const int number = AskDataNumber(session);
    if (number != 0 && session.captureOption == 13) session.changed = true;
    if (number < 1 || number > profile.HighestDataNumber()) return true;
    session.correcting = number;
    if (!CorrectField(session)) return false;
  }
}

// The count is a 16-bit number: once it names 32767 notices there is no number
// for another one. The operator learns it before typing a notice in vain.
void ShowNoticeLimit(console::Console& con) {
  console::ClearMessageRows(con);
  console::ShowMessage(con, 20, 2, "ERROR : El archivo ya tiene 32767 avisos; no cabe ninguno mas.");
  console::ShowMessage(con, 21, 2, " Oprima cualquier tecla para regresar al MENU DE OPCIONES ");
  console::WaitAnyKey(con);
}

// Returns false, with nothing stored, when the work file cannot count the notice.
bool AppendNotice(CaptureSession& session) {
  const int n = session.header.noticeCount + 1;
  if (!session.workFile.AppendNotice(n, session.notice)) {
    ShowNoticeLimit(session.console);
    return false;
  }
  session.header.noticeCount = static_cast<int16_t>(n);
  session.currentNoticeNumber = n + 1;
  ++session.recordCount;
  return true;
}

}  // namespace

int ChooseNotice(CaptureSession& session, const NoticeChoice& choice) {
  console::Console& con = session.console;
  const int hintRow = choice.returnHint.row;
  for (;;) {
    if (choice.countFromFile) session.header.noticeCount = session.workFile.ReadHeader().noticeCount;
    const int count = session.header.noticeCount;
    WriteAt(con, 4, 10, choice.question);
    WriteAt(con, 4, 58, Using("####", {long{count}}));
    WriteAt(con, 4, 62, ") : (    )");
    ClearRow(con, 17);
    ClearRow(con, hintRow);
    ShowPlaced(con, choice.returnHint);
    con.Beep();
    console::NumericEntry(con, session.entry, console::kDigitsOnly, 4, 4, 67);
    const int n = static_cast<int>(session.entry.value);
    if (n == kReturnToMenu) return 0;
    if (n == 0 || n > count) continue;
    for (int row : {4, 17, hintRow}) ClearRow(con, row);
    // A count that names records the file does not hold comes from a damaged
    // file; those numbers are treated as out of range.
    if (!session.workFile.ReadNotice(n, session.notice)) continue;
    if (!IsDeleted(session.notice)) return n;
    ClearRow(con, 16);
    ClearRow(con, 14);
    console::ShowMessage(con, choice.deletedLine.row, choice.deletedLine.column,
                         "EL REGISTRO NO." + PlainNumber(n) + choice.deletedLine.text);
  }
}

void CaptureCycle(CaptureSession& session) {
  for (;;) {
    if (!DrawNoticeScreen(session)) return;
    if (session.captureOption == 13) {
      if (!ConfirmNotice(session)) return;
      if (session.changed) session.workFile.RewriteNotice(session.currentNoticeNumber, session.notice);
      session.currentNoticeNumber = 0;
      continue;
    }
    if (session.header.noticeCount >= kMaximumNotices) {
      ShowNoticeLimit(session.console);
      return;
    }
    // Every field is typed afresh; starting from a blank record keeps the bytes
    // no field writes as spaces in every appended notice.
    session.notice = Record{};
    if (!CaptureAllFields(session)) return;
    if (!ConfirmNotice(session) || !AppendNotice(session)) return;
  }
}

}  // namespace core
