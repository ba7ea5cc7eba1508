#include "core/title_row.h"

#include <cstdio>

namespace core {

std::string ScreenDate(platform::Date d) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.day % 100, d.month % 100, d.year % 10000);
  return text;
}

void DrawTitleRow(CaptureSession& session) {
  console::Console& con = session.console;
  const ProgramProfile& profile = session.profile;
  console::WriteAt(con, 1, 6, profile.shortName);
  console::WriteAt(con, profile.noticeTitle.row, profile.noticeTitle.column, profile.noticeTitle.text);
  console::WriteAt(con, 1, 70, session.screenDate);
}

}  // namespace core
