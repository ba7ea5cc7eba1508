#include "core/main_menu.h"

#include "core/capture_menu.h"
#include "core/diskette_file.h"
#include "core/printing.h"
#include "core/title_row.h"

namespace core {
namespace {

using console::WriteAt;

constexpr int kPromptRow = 20, kAnswerColumn = 58;

void DrawMainMenu(CaptureSession& session) {
  console::Console& con = session.console;
  session.screenDate = ScreenDate(session.machine.clock.Today());
  con.Normal();
  con.Clear();
  DrawTitleRow(session);
  console::ShowMessageInline(con, 5, 27, " MENU PRINCIPAL DE OPCIONES ");
  WriteAt(con, 8, 21, "(1).- CAPTURA DE INFORMACION");
  WriteAt(con, 10, 21, "(2).- OBTENCION DEL ARCHIVO PARA PROCESO");
  WriteAt(con, 12, 21, "(3).- IMPRESION HACIA PAPEL");
  WriteAt(con, 17, 21, "(9).- REGRESAR A MENU PRINCIPAL");
}

int AskOption(CaptureSession& session) {
  console::Console& con = session.console;
  con.Beep();
  WriteAt(con, kPromptRow, 22, "SELECCIONE LA OPCION DESEADA (n) : ( )");
  console::NumericEntry(con, session.entry, console::kDigitsOnly, 1, kPromptRow, kAnswerColumn);
  console::ClearRow(con, 22);
  return static_cast<int>(session.entry.value);
}

void ReturnToLauncher(CaptureSession& session) {
  session.workFile.Close();
  if (session.profile.leaveNoEmptyWorkFile) session.workFile.RemoveIfEmpty();
  session.console.Clear();
  if (session.profile.beepOnReturnToLauncher) session.console.Beep();
  recovery::RunDeviceStep(session.recovery, recovery::kStartLauncher,
                          [&] { return session.machine.programs.Start("VELTRAM"); });
}

}  // namespace

void MainMenu(CaptureSession& session) {
  for (;;) {
    DrawMainMenu(session);
    bool redraw = false;
    while (!redraw) {
      int option = AskOption(session);
      switch (option) {
        case 1:
          session.workFile.Open();
          CaptureMenu(session);
          redraw = true;
          break;
        case 2:
          DisketteFileProcedure(session);
          redraw = true;
          break;
        case 3:
          PrintingProcedure(session);
          redraw = true;
          break;
        case 9:
          ReturnToLauncher(session);
          return;
        default:
          console::ShowMessage(session.console, 22, 11, "ERROR :  No existe la Opcion seleccionada, anote nuevamente.");
          break;
      }
      // Every way back to the main menu leaves no file open.
      if (redraw) session.workFile.Close();
    }
  }
}

}  // namespace core
