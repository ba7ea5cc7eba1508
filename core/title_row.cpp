/*
 * Writes three texts to the session's console; the overload without a title passes on the one in
 * the session's profile.
 */
#include "core/title_row.h"

namespace core {

void DrawTitleRow(CaptureSession& session) { DrawTitleRow(session, session.profile.noticeTitle); }

void DrawTitleRow(CaptureSession& session, const PlacedText& title) {
  console::Console& con = session.console;
  console::WriteAt(con, 1, 6, session.profile.shortName);
  console::WriteAt(con, title.row, title.column, title.text);
  console::WriteAt(con, 1, 70, session.screenDate);
}

}  // namespace core
