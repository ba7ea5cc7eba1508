// The notice capture screen and its cycle: notice after notice for options 11
// and 12, chosen notice after chosen notice for option 13; each shown for
// confirmation and corrected field by field through its DataNumber.
#pragma once

#include "core/profile.h"
#include "core/session.h"

namespace core {

// Runs from the header screen on. Options 11 and 12 append each confirmed notice
// (CurrentNoticeNumber, NoticeCount and RecordCount grow by one each); option 13
// rewrites a chosen notice only when a DataNumber was chosen for it. Returns to
// the capture menu when the operator types 0 for the social security number or
// 9999 for the notice number (a notice not yet stored is then lost), and when
// the work file cannot count another notice (the operator has read why).
void CaptureCycle(CaptureSession& session);

// How option 13 and the deletion screen ask for a notice by its number.
struct NoticeChoice {
  const char* question;    // row 4, column 10, before the count
  PlacedText returnHint;   // the 9999 hint
  PlacedText deletedLine;  // placed after "EL REGISTRO NO. n"
  bool countFromFile;      // take NoticeCount from record 1 before each question
};

// Asks until a live notice is chosen. Returns its number with session.notice
// read from the work file, or 0 when the operator typed 9999.
int ChooseNotice(CaptureSession& session, const NoticeChoice& choice);

}  // namespace core
