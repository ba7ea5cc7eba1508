// PELDRANO's notice record, what its diskette line takes from it, what the
// rebuild copies and what its deletion mark blanks. Offset o of the record is
// position o + 12 of the diskette line; the reserved bytes stand where the line
// carries its constants and the employer's guide number.
#pragma once

#include "core/notice_lines.h"
#include "core/records.h"

namespace reentry {

namespace field {
using namespace core::notice;  // the first 92 bytes every program shares
inline constexpr int kSalary = 92, kSalaryLength = 6;
inline constexpr int kZeros = 98, kZerosLength = 6;
inline constexpr int kWorkerType = 104, kWorkerTypeLength = 1;
inline constexpr int kSalaryType = 105, kSalaryTypeLength = 1;
inline constexpr int kReducedWeek = 106, kReducedWeekLength = 1;
inline constexpr int kMovementDate = 107, kMovementDateLength = 8;
inline constexpr int kUmf = 115, kUmfLength = 3;
inline constexpr int kReserved = 118, kReservedLength = 9;
inline constexpr int kWorkerKey = 127, kWorkerKeyLength = 10;
inline constexpr int kReservedBeforeKey = 137, kReservedBeforeKeyLength = 1;
inline constexpr int kPopulationKey = 138, kPopulationKeyLength = 18;
inline constexpr int kReservedLast = 156, kReservedLastLength = 1;
static_assert(kUmf + kUmfLength == kReserved && kReserved + kReservedLength == kWorkerKey);
static_assert(kReservedLast + kReservedLastLength == core::kRecordLength);
}  // namespace field

// The first 118 bytes stand at positions 12 to 129 as they are stored.
inline constexpr core::LinePiece kNoticeLine[] = {
    {12, {0, field::kReserved}},
    {132, {}, "08"},
    {139, {field::kWorkerKey, field::kWorkerKeyLength}},
    {150, {field::kPopulationKey, field::kPopulationKeyLength}},
};

// The reserved bytes are left out: the line builder supplies their places itself.
inline constexpr core::RecordSpan kRebuildFields[] = {
    {0, core::notice::kProgramFields},
    {field::kSalary, field::kSalaryLength},
    {field::kZeros, field::kZerosLength},
    {field::kWorkerType, field::kWorkerTypeLength},
    {field::kSalaryType, field::kSalaryTypeLength},
    {field::kReducedWeek, field::kReducedWeekLength},
    {field::kMovementDate, field::kMovementDateLength},
    {field::kUmf, field::kUmfLength},
    {field::kWorkerKey, field::kWorkerKeyLength},
    {field::kPopulationKey, field::kPopulationKeyLength},
};
inline constexpr auto kRebuildRuns = core::Joined(kRebuildFields);
inline constexpr auto kRebuildCopy = kRebuildRuns.Runs();

inline constexpr core::RecordSpan kDeletionMark[] = {
    {field::kSocialSecurity, field::kSocialSecurityLength},
    {field::kCheckDigit, field::kCheckDigitLength},
    {field::kPopulationKey, field::kPopulationKeyLength},
};

inline constexpr auto ReentryDisketteLine = core::NoticeLineOf<kNoticeLine>;
inline constexpr auto ReentryRebuildCopy = core::CopySpansOf<kRebuildCopy>;
inline constexpr auto ReentryMarkDeleted = core::BlankSpansOf<kDeletionMark>;

}  // namespace reentry
