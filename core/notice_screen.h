// A program's notice screen as a table of its fields, walked by the core to draw
// the labels, show a stored notice, capture every field in order, correct one
// field, and show a notice on the deletion screen.
#pragma once

#include <span>
#include <string_view>

#include "core/checked_table.h"
#include "core/notice_columns.h"
#include "core/notice_lines.h"
#include "fields/notice_fields.h"

namespace core {

struct CaptureSession;
struct NoticeField;

// Types one field into session.notice at field.stored. Returns false only when
// the operator abandoned the notice (a "0" social security number).
using NoticeFieldRoutine = bool (*)(CaptureSession& session, const NoticeField& field);

// What types a field: a routine of fields/ whose value the core stores at
// field.stored, or one of the program's or the core's own for a field that
// needs the notice or the session (the check digit of the number typed before
// it, a date that may be the common date, a number whose "0" leaves the
// notice).
struct FieldTyping {
  constexpr FieldTyping() = default;
  constexpr FieldTyping(fields::FieldRoutine plain) : plain(plain) {}
  constexpr FieldTyping(NoticeFieldRoutine own) : own(own) {}
  fields::FieldRoutine plain = nullptr;
  NoticeFieldRoutine own = nullptr;
};

// How a stored value is shown in its frame on the option-13 screen.
enum class StoredShown {
  kAsStored,
  kSalaryWithPoint,        // 012345 as 0123.45
  kSalaryWithPointOrZero,  // as kSalaryWithPoint, and a zero salary as "     0"
};

struct NoticeField {
  int dataNumber = 0;
  int labelColumn = 0;
  std::string_view label;  // on the field's row, place.row
  RecordSpan stored;
  // Its column in an imported table and the rule its finished value passes.
  FileColumn file;
  FieldTyping type;
  // Its row, and any frame, hint or error row other than the routine's usual one.
  fields::FieldPlace place;
  StoredShown shown = StoredShown::kAsStored;
  // A DataNumber typed right after this one, in the in-order pass and when
  // correcting (the check digit after the social security number); the
  // in-order pass does not type it again on its own.
  int alsoAsks = 0;
  // Rows 18 to 21 are cleared before the field is typed, and once it has its value.
  bool clearsMessageRowsBefore = false;
  bool clearsMessageRowsAfter = false;
};

// A line of the deletion screen: its label and ": (" + the value + ")" at
// column 43. A span of length 0 shows the notice's joined names.
struct DeletionLine {
  int row = 0;
  int labelColumn = 0;
  std::string_view label;
  RecordSpan value;
};

// A constant the notice carries whatever was typed ("000000" after the salary),
// written into every notice captured or shown for correction.
struct NoticeConstant {
  RecordSpan at;
  std::string_view text;
};

// A row fits when it stands on the screen and what it stores or shows lies
// within the record.
constexpr bool OnTheScreen(int row) { return row >= 1 && row <= 25; }
constexpr bool Fits(std::span<const NoticeField> fields) {
  for (const NoticeField& f : fields)
    if (!OnTheScreen(f.place.row) || !Fits(f.stored) || f.labelColumn < 0) return false;
  return true;
}
constexpr bool Fits(std::span<const DeletionLine> lines) {
  for (const DeletionLine& line : lines)
    if (!OnTheScreen(line.row) || !Fits(line.value) || line.labelColumn < 0) return false;
  return true;
}

struct NoticeScreen {
  Checked<std::span<const NoticeField>> fields;  // in capture order
  // Where the common movement date stands framed as soon as the labels are drawn.
  int commonDateRow = 0;
  Checked<std::span<const DeletionLine>> deletionLines;
  std::span<const NoticeConstant> constants = {};
  int frameColumn = 43;

  int HighestDataNumber() const;
  const NoticeField* Field(int dataNumber) const;
};

// The walks the capture cycle and the deletion screen ask for.
void DrawNoticeLabels(CaptureSession& session);
void ShowStoredNotice(CaptureSession& session);
bool CaptureAllFields(CaptureSession& session);
// The field of session.correcting, and the one it also asks.
bool CorrectField(CaptureSession& session);
void ShowNoticeForDeletion(CaptureSession& session);

// The core's own routines for the table, for the fields that need more than
// their place; each stores its value at field.stored. Every other field names
// its routine of fields/notice_fields.h.
namespace notice_fields {
bool SocialSecurityNumber(CaptureSession& s, const NoticeField& f);  // "0" abandons
bool CheckDigit(CaptureSession& s, const NoticeField& f);            // of the stored number
// The label is written again with each try; the hint is the profile's noticeDateHint.
bool MovementDate(CaptureSession& s, const NoticeField& f);
}  // namespace notice_fields

}  // namespace core
