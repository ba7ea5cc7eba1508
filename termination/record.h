// CUSTAVEN's notice record: after the 92 bytes every program shares its layout
// is its own (the worker key and the cause do not stand where the other
// programs keep their fields), and no offset maps to a diskette position.
#pragma once

#include "core/notice_lines.h"
#include "core/records.h"

namespace termination {

namespace field {
using namespace core::notice;  // the first 92 bytes every program shares
inline constexpr core::RecordSpan kReservedFirst{92, 15};
inline constexpr core::RecordSpan kMovementDate{107, 8};
inline constexpr core::RecordSpan kReservedMiddle{115, 10};
inline constexpr core::RecordSpan kWorkerKey{125, 10};
inline constexpr core::RecordSpan kCause{135, 1};
inline constexpr core::RecordSpan kReservedLast{136, 21};
static_assert(kReservedFirst.offset == kProgramFields && kReservedFirst.End() == kMovementDate.offset);
static_assert(kMovementDate.End() == kReservedMiddle.offset);
static_assert(kReservedMiddle.End() == kWorkerKey.offset && kWorkerKey.End() == kCause.offset);
static_assert(kCause.End() == kReservedLast.offset);
static_assert(kReservedLast.End() == core::kRecordLength);
}  // namespace field

// The eight fields the capture writes: the rebuild copies them and the
// deletion mark blanks them; the reserved bytes are neither copied nor read.
inline constexpr core::RecordSpan kCapturedFields[] = {
    {0, core::notice::kProgramFields},
    field::kMovementDate,
    field::kWorkerKey,
    field::kCause,
};
inline constexpr auto kCapturedRuns = core::Joined(kCapturedFields);
inline constexpr auto kRebuildCopy = kCapturedRuns.Runs();
inline constexpr auto kDeletionMark = kCapturedRuns.Runs();

// BAJAS02.DAT's notice line: the identification and names as stored at 12,
// fifteen zeros, the date, five spaces, the movement type, the worker key, the
// cause, eighteen spaces.
inline constexpr core::LinePiece kNoticeLine[] = {
    {12, {0, core::notice::kProgramFields}},
    {104, {}, "000000000000000"},
    {119, field::kMovementDate},
    {132, {}, "02"},
    {139, field::kWorkerKey},
    {149, field::kCause},
};

}  // namespace termination
