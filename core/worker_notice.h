// The record fields that re-entry and salary-change notices both keep at the
// same offsets, beyond the 92 bytes every notice shares, the constant they both
// carry, and their common deletion mark. Each program's own header adds what
// stands between them.
#pragma once

#include "core/notice_lines.h"
#include "core/notice_screen.h"
#include "core/records.h"

namespace core::worker_notice {

using namespace core::notice;
inline constexpr int kSalary = 92, kSalaryLength = 6;
inline constexpr int kZeros = 98, kZerosLength = 6;
inline constexpr int kWorkerType = 104, kWorkerTypeLength = 1;
inline constexpr int kSalaryType = 105, kSalaryTypeLength = 1;
inline constexpr int kReducedWeek = 106, kReducedWeekLength = 1;
inline constexpr int kMovementDate = 107, kMovementDateLength = 8;
inline constexpr int kProgramPart = 115;  // 115 to 126 are each program's
inline constexpr int kWorkerKey = 127, kWorkerKeyLength = 10;
inline constexpr int kReservedBeforeKey = 137, kReservedBeforeKeyLength = 1;
inline constexpr int kPopulationKey = 138, kPopulationKeyLength = 18;
inline constexpr int kReservedLast = 156, kReservedLastLength = 1;
static_assert(kMovementDate + kMovementDateLength == kProgramPart);
static_assert(kPopulationKey + kPopulationKeyLength == kReservedLast);
static_assert(kReservedLast + kReservedLastLength == kRecordLength);

// The two keys stand at the same places of both programs' diskette lines, with
// the space at 149 between them.
inline constexpr LinePiece kWorkerKeyPiece{139, {kWorkerKey, kWorkerKeyLength}};
inline constexpr LinePiece kPopulationKeyPiece{150, {kPopulationKey, kPopulationKeyLength}};

// "000000" after the salary, written into every notice captured or corrected.
inline constexpr NoticeConstant kConstants[] = {{{kZeros, kZerosLength}, "000000"}};

// The social security number, its check digit and the population key go blank.
inline constexpr RecordSpan kDeletionMark[] = {
    {kSocialSecurity, kSocialSecurityLength},
    {kCheckDigit, kCheckDigitLength},
    {kPopulationKey, kPopulationKeyLength},
};

}  // namespace core::worker_notice
