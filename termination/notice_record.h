// CUSTAVEN's notice record beyond the 92 bytes every program shares. The
// reserved bytes are never written by the capture and never read; the diskette
// line supplies their places itself.
#pragma once

#include "core/records.h"

namespace termination::field {

inline constexpr int kReservedAfterNames = 92, kReservedAfterNamesLength = 15;
inline constexpr int kDate = 107, kDateLength = 8;
inline constexpr int kReservedAfterDate = 115, kReservedAfterDateLength = 10;
inline constexpr int kWorkerKey = 125, kWorkerKeyLength = 10;
inline constexpr int kCause = 135, kCauseLength = 1;
inline constexpr int kReservedTail = 136, kReservedTailLength = 21;

static_assert(kReservedAfterNames == core::notice::kProgramFields);
static_assert(kReservedAfterNames + kReservedAfterNamesLength == kDate);
static_assert(kDate + kDateLength == kReservedAfterDate);
static_assert(kReservedAfterDate + kReservedAfterDateLength == kWorkerKey);
static_assert(kWorkerKey + kWorkerKeyLength == kCause);
static_assert(kCause + kCauseLength == kReservedTail);
static_assert(kReservedTail + kReservedTailLength == core::kRecordLength, "a notice is 157 bytes");

}  // namespace termination::field
