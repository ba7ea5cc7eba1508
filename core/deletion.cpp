#include "core/deletion.h"

#include "console/entry.h"
#include "console/text.h"
#include "core/capture_cycle.h"
#include "core/notice_screen.h"
#include "core/screen_text.h"
#include "core/title_row.h"

namespace core {
namespace {

using console::ClearRow;

void DrawDeletionScreen(CaptureSession& session) {
  console::Console& con = session.console;
  const ProgramProfile& profile = session.profile;
  con.Normal();
  con.Clear();
  DrawTitleRow(session, profile.deletionTitle);
  WritePlaced(con, profile.deletionOptionTitle);
  WritePlaced(con, profile.deletionSubtitle);
}

}  // namespace

std::string DeletionScreenName(const Record& notice) {
  std::string name = console::TrimmedRight(notice.Field(notice::kPaternal)) + " " +
                     console::TrimmedRight(notice.Field(notice::kMaternal)) + " " +
                     console::TrimmedRight(notice.Field(notice::kGiven));
  return name.substr(0, 27);
}

void RecordDeletion(CaptureSession& session) {
  console::Console& con = session.console;
  const NoticeChoice choice{"ANOTAR EL NUMERO DE REGISTRO A ELIMINAR (de 1 a",
                            {16, 16, " ANOTAR : 9999 para regresar al MENU DE OPCIONES "},
                            session.profile.deletionDeletedLine,
                            true};
  for (;;) {
    DrawDeletionScreen(session);
    const int n = ChooseNotice(session, choice);
    if (n == 0) return;
    ClearRow(con, 14);
    ShowNoticeForDeletion(session);
    ClearRow(con, 17);
    ClearRow(con, 16);
    console::WriteAt(con, 16, 19, "ELIMINAS ESTE REGISTRO ? (S/N) : ( )");
    con.Beep();
    if (console::PositionalEntry(con, 1, 16, 53) != "S") continue;
    // The notice was read whole when it was chosen: only the mark changes.
    session.profile.MarkDeleted(session.notice);
    session.workFile.RewriteNotice(n, session.notice);
  }
}

}  // namespace core
