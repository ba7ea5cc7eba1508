// A program's notice screen as a table of its fields, walked by the core to draw
// the labels, show a stored notice, capture every field in order, correct one
// field, and show a notice on the deletion screen.
#pragma once

#include <span>
#include <string_view>

#include "core/notice_columns.h"
#include "core/notice_lines.h"
#include "fields/notice_fields.h"

namespace core {

struct CaptureSession;
struct NoticeField;

// Types one field into session.notice at field.stored. Returns false only when
// the operator abandoned the notice (a "0" social security number).
using NoticeFieldRoutine = bool (*)(CaptureSession& session, const NoticeField& field);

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
  NoticeFieldRoutine type = nullptr;
  // Its row, and any frame, hint or error row other than the routine's usual one.
  fields::FieldPlace place;
  StoredShown shown = StoredShown::kAsStored;
  // A DataNumber typed right after this one, in the in-order pass and when
  // correcting (the check digit after the social security number); the
  // in-order pass does not type it again on its own.
  int alsoAsks = 0;
  // Rows 18 to 21 are cleared once the field has its value.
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

struct NoticeScreen {
  std::span<const NoticeField> fields;  // in capture order
  // Where the common movement date stands framed as soon as the labels are drawn.
  int commonDateRow = 0;
  std::span<const DeletionLine> deletionLines;
  std::span<const NoticeConstant> constants = {};
  int frameColumn = 43;
  // The fields as a file carries them, in the order a row is read (the number
  // before its check digit).
  std::span<const NoticeColumn> columns = {};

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

// Field routines for the table, each storing its value at field.stored.
namespace notice_fields {
bool SocialSecurityNumber(CaptureSession& s, const NoticeField& f);  // "0" abandons
bool CheckDigit(CaptureSession& s, const NoticeField& f);            // of the stored number
bool PopulationKey(CaptureSession& s, const NoticeField& f);
bool PaternalSurname(CaptureSession& s, const NoticeField& f);
bool MaternalSurname(CaptureSession& s, const NoticeField& f);
bool GivenName(CaptureSession& s, const NoticeField& f);
bool WorkerKey(CaptureSession& s, const NoticeField& f);
bool DailySalary(CaptureSession& s, const NoticeField& f);
bool WorkerType(CaptureSession& s, const NoticeField& f);
bool SalaryType(CaptureSession& s, const NoticeField& f);
bool ReducedWeek(CaptureSession& s, const NoticeField& f);
bool Umf(CaptureSession& s, const NoticeField& f);
// The label is written again with each try; the hint is the profile's noticeDateHint.
bool MovementDate(CaptureSession& s, const NoticeField& f);
}  // namespace notice_fields

}  // namespace core
