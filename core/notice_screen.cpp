#include "core/notice_screen.h"

#include <algorithm>

#include "console/entry.h"
#include "core/deletion.h"
#include "core/listing.h"
#include "core/movement_date.h"
#include "core/screen_text.h"
#include "core/session.h"

namespace core {
namespace {

// The profile must have a notice screen, since the pointer is not checked here; HighestDataNumber
// is the one function that accepts a profile without one.
const NoticeScreen& ScreenOf(const CaptureSession& session) { return *session.profile.noticeScreen; }

std::string Shown(const Record& notice, const NoticeField& field) {
  const std::string value = notice.Field(field.stored.offset, field.stored.length);
  switch (field.shown) {
    case StoredShown::kAsStored:
      return value;
    case StoredShown::kSalaryWithPointOrZero:
      // "000000" becomes "     0", while a nonzero "008500" goes on to the next case and becomes
      // "0085.00".
      if (console::LeadingNumber(value) == 0) return "     0";
      [[fallthrough]];
    case StoredShown::kSalaryWithPoint:
      return SalaryWithPoint(value);
  }
  return value;
}

void Store(CaptureSession& s, const NoticeField& f, std::string_view value) {
  s.notice.Set(f.stored.offset, f.stored.length, value);
}

bool TypeOne(CaptureSession& session, const NoticeField& field) {
  if (field.clearsMessageRowsBefore) console::ClearMessageRows(session.console);
  if (field.type.plain != nullptr) {
    Store(session, field, field.type.plain(session.console, session.entry, field.place));
  } else if (!field.type.own(session, field)) {
    return false;
  }
  if (field.clearsMessageRowsAfter) console::ClearMessageRows(session.console);
  return true;
}

// The follower goes through TypeOne, not Run, so a follower's own alsoAsks is not followed: chains
// stop after one step. A follower number missing from the table counts as success.
bool Run(CaptureSession& session, const NoticeField& field) {
  if (!TypeOne(session, field)) return false;
  if (field.alsoAsks == 0) return true;
  const NoticeField* next = ScreenOf(session).Field(field.alsoAsks);
  return next == nullptr || TypeOne(session, *next);
}

// Data numbers must not be 0: rows without a follower hold alsoAsks 0, so a field numbered 0 would
// look like their follower and be skipped in the in-order pass.
bool AskedByAnother(const NoticeScreen& screen, int dataNumber) {
  return std::any_of(screen.fields.begin(), screen.fields.end(),
                     [dataNumber](const NoticeField& f) { return f.alsoAsks == dataNumber; });
}

void PutConstants(const NoticeScreen& screen, Record& notice) {
  for (const NoticeConstant& c : screen.constants) notice.Set(c.at.offset, c.at.length, c.text);
}

}  // namespace

int ProgramProfile::HighestDataNumber() const { return noticeScreen ? noticeScreen->HighestDataNumber() : 0; }

int NoticeScreen::HighestDataNumber() const {
  int highest = 0;
  for (const NoticeField& f : fields) highest = std::max(highest, f.dataNumber);
  return highest;
}

const NoticeField* NoticeScreen::Field(int dataNumber) const {
  for (const NoticeField& f : fields)
    if (f.dataNumber == dataNumber) return &f;
  return nullptr;
}

void DrawNoticeLabels(CaptureSession& session) {
  const NoticeScreen& screen = ScreenOf(session);
  for (const NoticeField& f : screen.fields) console::WriteAt(session.console, f.place.row, f.labelColumn, f.label);
  // Eight blanks stand for no common date, and row 0 for a screen that does not show one.
  if (screen.commonDateRow != 0 && session.commonMovementDate != std::string(8, ' '))
    console::WriteAt(session.console, screen.commonDateRow, screen.frameColumn, Framed(session.commonMovementDate));
}

void ShowStoredNotice(CaptureSession& session) {
  const NoticeScreen& screen = ScreenOf(session);
  for (const NoticeField& f : screen.fields)
    console::WriteAt(session.console, f.place.row, screen.frameColumn, Framed(Shown(session.notice, f)));
  // Written after the values are shown, so the screen has the notice as it was stored, while the
  // copy in the session carries the constants from here on.
  PutConstants(screen, session.notice);
}

// Constants go in before any field is typed. Stopping at false leaves the values typed so far in
// session.notice, so the caller must not take the notice as complete.
bool CaptureAllFields(CaptureSession& session) {
  const NoticeScreen& screen = ScreenOf(session);
  PutConstants(screen, session.notice);
  for (const NoticeField& f : screen.fields)
    if (!AskedByAnother(screen, f.dataNumber) && !Run(session, f)) return false;
  return true;
}

// A number without a field types nothing and still returns true, so the notice is kept.
bool CorrectField(CaptureSession& session) {
  const NoticeField* field = ScreenOf(session).Field(session.correcting);
  return field == nullptr || Run(session, *field);
}

void ShowNoticeForDeletion(CaptureSession& session) {
  const NoticeScreen& screen = ScreenOf(session);
  for (const DeletionLine& line : screen.deletionLines)
    if (!line.label.empty()) console::WriteAt(session.console, line.row, line.labelColumn, line.label);
  // Values are written after all the labels, so a value overwrites any label that reaches the
  // frame column. A line with an empty label still shows its value.
  for (const DeletionLine& line : screen.deletionLines) {
    const std::string value = line.value.length == 0 ? DeletionScreenName(session.notice)
                                                     : session.notice.Field(line.value.offset, line.value.length);
    console::WriteAt(session.console, line.row, screen.frameColumn, ": (" + value + ")");
  }
}

namespace notice_fields {

bool SocialSecurityNumber(CaptureSession& s, const NoticeField& f) {
  std::string number = fields::SocialSecurityNumberField(s.console, f.place);
  // Returns before storing, so the notice keeps whatever its number span held. This is the only
  // routine here that can return false.
  if (number == "0") return false;
  Store(s, f, number);
  return true;
}

bool CheckDigit(CaptureSession& s, const NoticeField& f) {
  Store(s, f, fields::CheckDigitField(s.console, s.entry, f.place, s.notice.Field(notice::kSocialSecurity)));
  return true;
}

bool MovementDate(CaptureSession& s, const NoticeField& f) {
  // A copy, because the table is constant and the hint may have to be filled in from the profile.
  // A hint given in the table's own row wins.
  fields::FieldPlace place = f.place;
  const PlacedText& hint = s.profile.noticeDateHint;
  if (place.hint.empty()) {
    place.hint = hint.text;
    place.hintColumn = hint.column;
  }
  // Read once and captured by value, so each date tried for this field is checked against the same
  // day, even past midnight.
  const platform::Date today = s.machine.clock.Today();
  Store(s, f,
        fields::MovementDateField(s.console, s.entry, place, {f.labelColumn, f.label}, s.commonMovementDate,
                                  [today](std::string_view date) { return MovementDateCheck(date, today); }));
  return true;
}

}  // namespace notice_fields
}  // namespace core
