/*
 * Shows the capture menu and runs the confirmed options until 19 closes the work file.
 * RecordCount, kept in the session and including the header record, decides whether an option has
 * something to work on. Options 11 to 13 go through the employer header screen into CaptureCycle,
 * while 14 goes straight to RecordDeletion.
 */
#include "core/capture_menu.h"

#include "console/entry.h"
#include "core/capture_cycle.h"
#include "core/deletion.h"
#include "core/header_screen.h"
#include "core/screen_text.h"
#include "core/title_row.h"

namespace core {
namespace {

using console::ClearRow;
using console::WriteAt;

constexpr int kEndOfCapture = 19;

void DrawCaptureMenu(CaptureSession& session) {
  console::Console& con = session.console;
  con.Normal();
  con.Clear();
  DrawTitleRow(session);
  WriteAt(con, 2, 25, "OPCION 1: CAPTURA DE INFORMACION");
  console::ShowMessageInline(con, 5, 26, " MENU DE OPCIONES EN CAPTURA: ");
  WriteAt(con, 8, 29, "(11).-  INICIA CAPTURA");
  WriteAt(con, 10, 29, "(12).-  CONTINUA CAPTURA");
  WriteAt(con, 12, 29, "(13).-  CORRIGE CAPTURA");
  WriteAt(con, 14, 29, "(14).-  ELIMINA REGISTRO");
  WriteAt(con, 16, 29, "(19).-  FINAL DE CAPTURA");
}

// Writing the prompt again blanks the two digits at columns 58 and 59. Rows 20 to 22 are cleared
// after the entry, so an earlier message stays readable while the operator types.
int AskOption(CaptureSession& session) {
  console::Console& con = session.console;
  WriteAt(con, 18, 21, "SELECCIONE LA OPCION DESEADA (nn) : (  )");
  con.Beep();
  console::NumericEntry(con, session.entry, console::kDigitsOnly, 2, 18, 58);
  for (int row : {20, 21, 22}) ClearRow(con, row);
  return static_cast<int>(session.entry.value);
}

void ShowNoData(console::Console& con) {
  console::ShowMessageInline(con, 20, 19, "ERROR :");
  WriteAt(con, 20, 28, "No existe informacion anterior.");
  WriteAt(con, 21, 28, "Debe seleccionar OPCION (11) o (19)");
}

// Returns true when the operator confirms that the old data may go; the work
// file is then empty.
bool ConfirmNewCapture(CaptureSession& session) {
  console::Console& con = session.console;
  console::ShowMessageInline(con, 20, 20, "PRECAUCION :");
  WriteAt(con, 20, 33, "Existe informacion anterior.");
  if (AskSOrN(con, {21, 33, "Confirma INICIO ? (S/N) : ( )"}, true) == 'N') {
    ClearRow(con, 20);
    ClearRow(con, 21);
    return false;
  }
  session.workFile.Discard();
  // Allowed judges by this count and not by the file. Left at its old value, it would let option
  // 12 through over an empty file if the operator backed out of the header screen.
  session.recordCount = 0;
  return true;
}

// 0 is an empty file, 1 a header alone, 2 a header with one notice. The default serves 13 and 14,
// which need a notice.
bool Allowed(int option, int recordCount) {
  switch (option) {
    case 11:
      return recordCount == 0;
    case 12:
      return recordCount >= 1;
    default:
      return recordCount >= 2;
  }
}

// Runs an allowed option; the menu is redrawn afterwards.
void RunOption(CaptureSession& session, int option) {
  session.captureOption = option;
  if (option == 14) {
    RecordDeletion(session);
    return;
  }
  if (EmployerHeaderScreen(session)) CaptureCycle(session);
}

}  // namespace

void CaptureMenu(CaptureSession& session) {
  console::Console& con = session.console;
  // The outer loop redraws the menu; the inner one asks again on the same screen, so that messages
  // remain.
  for (;;) {
    DrawCaptureMenu(session);
    for (;;) {
      const int option = AskOption(session);
      // Tested before the range check, which would refuse 19, and carried out without a
      // confirmation.
      if (option == kEndOfCapture) {
        session.workFile.Close();
        return;
      }
      if (option < 11 || option > 14) {
        console::ShowMessage(con, 22, 11, "ERROR :  No existe la Opcion seleccionada, anote nuevamente.");
        continue;
      }
      if (AskSOrN(con, {20, 20, "CONFIRMA OPCION SELECCIONADA ? (S/N) : ( )"}, true) == 'N') break;
      ClearRow(con, 20);
      if (!Allowed(option, session.recordCount)) {
        if (option != 11) {
          ShowNoData(con);
          continue;
        }
        if (!ConfirmNewCapture(session)) continue;
      }
      RunOption(session, option);
      break;
    }
  }
}

}  // namespace core
