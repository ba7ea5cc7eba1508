#include "core/program.h"

#include "core/main_menu.h"
#include "core/title_row.h"
#include "core/work_file.h"

namespace core {
namespace {

// A second program of the same kind in this folder would interleave its writes
// with ours: it is told so and goes back to the launcher without touching the file.
void RefuseWorkFileInUse(CaptureSession& session) {
  console::Console& con = session.console;
  session.screenDate = ScreenDate(session.machine.clock.Today());
  con.Normal();
  con.Clear();
  DrawTitleRow(session);
  std::string text = "EL ARCHIVO " + session.profile.workFile + " ESTA EN USO POR OTRO PROGRAMA";
  console::ShowMessageInline(con, 11, 40 - static_cast<int>(text.size()) / 2, text);
  console::WriteAt(con, 13, 14, "Termine primero el otro programa que lo tiene abierto.");
  console::ShowMessageInline(con, 15, 13, " Oprima cualquier tecla para regresar al MENU PRINCIPAL ");
  con.Beep();
  console::WaitAnyKey(con);
  con.Clear();
  recovery::RunDeviceStep(session.recovery, recovery::kStartLauncher,
                          [&] { return session.machine.programs.Start("VELTRAM"); });
}

// An empty work file stays until the program leaves, even in a program that
// leaves none behind: it is the lock that keeps a second program out.
void CountRecords(CaptureSession& session) {
  session.recordCount = session.workFile.Open();
  session.workFile.Close();
}

}  // namespace

bool StartUp(CaptureSession& session) {
  // The function-key line and the printer's width belong to the old machine:
  // nothing here draws on row 25, and the printer sinks never break a line.
  if (!session.workFile.Lock()) {
    RefuseWorkFileInUse(session);
    return false;
  }
  CountRecords(session);
  return true;
}

int RunCaptureProgram(platform::Machine& machine, const ProgramProfile& profile) {
  console::Console con(machine.screen, machine.keyboard);
  recovery::Recovery recovery(con, machine, profile.termination);
  WorkFile workFile(machine.files, recovery, profile.workFile, profile.rebuildFile);
  CaptureSession session(machine, con, profile, recovery, workFile);
  if (StartUp(session)) MainMenu(session);
  return 1;
}

}  // namespace core
