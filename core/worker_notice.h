// The record fields that re-entry and salary-change notices both keep at the
// same offsets, beyond the 92 bytes every notice shares, the constant they both
// carry, and their common deletion mark. Each program's own header adds what
// stands between them.
#pragma once

#include "core/listing.h"
#include "core/notice_lines.h"
#include "core/notice_screen.h"
#include "core/records.h"

namespace core::worker_notice {

using namespace core::notice;
inline constexpr RecordSpan kSalary{92, 6};
inline constexpr RecordSpan kZeros{98, 6};
inline constexpr RecordSpan kWorkerType{104, 1};
inline constexpr RecordSpan kSalaryType{105, 1};
inline constexpr RecordSpan kReducedWeek{106, 1};
inline constexpr RecordSpan kMovementDate{107, 8};
inline constexpr int kProgramPart = 115;  // 115 to 126 are each program's
inline constexpr RecordSpan kWorkerKey{127, 10};
inline constexpr RecordSpan kReservedBeforeKey{137, 1};
inline constexpr RecordSpan kPopulationKey{138, 18};
inline constexpr RecordSpan kReservedLast{156, 1};
static_assert(kMovementDate.End() == kProgramPart);
static_assert(kPopulationKey.End() == kReservedLast.offset);
static_assert(kReservedLast.End() == kRecordLength);

// The two keys stand at the same places of both programs' diskette lines, with
// the space at 149 between them.
inline constexpr LinePiece kWorkerKeyPiece{139, kWorkerKey};
inline constexpr LinePiece kPopulationKeyPiece{150, kPopulationKey};

// The columns both programs' listings copy from their lines, counted from the
// end of the sequence number, and where both put the full name and the salary.
inline constexpr ListingColumn kSocialSecurityColumn{.at = 2, .first = 12, .last = 21};
inline constexpr ListingColumn kCheckDigitColumn{.at = 14, .first = 22, .last = 22};
inline constexpr ListingColumn kPopulationKeyColumn{.at = 17, .first = 150, .last = 167};
inline constexpr ListingColumn kWorkerTypeColumn{.at = 106, .first = 116, .last = 116};
inline constexpr ListingColumn kSalaryTypeColumn{.at = 112, .first = 117, .last = 117};
inline constexpr ListingColumn kReducedWeekColumn{.at = 120, .first = 118, .last = 118};
inline constexpr ListingColumn kMovementDateColumn{.at = 125, .first = 119, .last = 126};
inline constexpr size_t kFullNameAt = 37, kSalaryAt = 89;

// "000000" after the salary, written into every notice captured or corrected.
inline constexpr NoticeConstant kConstants[] = {{kZeros, "000000"}};

// The social security number, its check digit and the population key go blank.
inline constexpr RecordSpan kDeletionMark[] = {
    kSocialSecurity,
    kCheckDigit,
    kPopulationKey,
};

}  // namespace core::worker_notice
