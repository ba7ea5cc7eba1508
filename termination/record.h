// CUSTAVEN's notice record: after the 92 bytes every program shares its layout
// is its own (the worker key and the cause do not stand where the other
// programs keep their fields), and no offset maps to a diskette position.
#pragma once

#include "core/notice_lines.h"
#include "core/records.h"

namespace termination {

namespace field {
using namespace core::notice;  // the first 92 bytes every program shares
inline constexpr int kReservedFirst = 92, kReservedFirstLength = 15;
inline constexpr int kMovementDate = 107, kMovementDateLength = 8;
inline constexpr int kReservedMiddle = 115, kReservedMiddleLength = 10;
inline constexpr int kWorkerKey = 125, kWorkerKeyLength = 10;
inline constexpr int kCause = 135, kCauseLength = 1;
inline constexpr int kReservedLast = 136, kReservedLastLength = 21;
static_assert(kProgramFields + kReservedFirstLength == kMovementDate);
static_assert(kMovementDate + kMovementDateLength == kReservedMiddle);
static_assert(kReservedMiddle + kReservedMiddleLength == kWorkerKey && kWorkerKey + kWorkerKeyLength == kCause);
static_assert(kReservedLast + kReservedLastLength == core::kRecordLength);
}  // namespace field

// The eight fields the capture writes: the rebuild copies them and the
// deletion mark blanks them; the reserved bytes are neither copied nor read.
inline constexpr core::RecordSpan kCapturedFields[] = {
    {0, core::notice::kProgramFields},
    {field::kMovementDate, field::kMovementDateLength},
    {field::kWorkerKey, field::kWorkerKeyLength},
    {field::kCause, field::kCauseLength},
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
    {119, {field::kMovementDate, field::kMovementDateLength}},
    {132, {}, "02"},
    {139, {field::kWorkerKey, field::kWorkerKeyLength}},
    {149, {field::kCause, field::kCauseLength}},
};

}  // namespace termination
