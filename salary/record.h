// TORVELIS's notice record. Offset o of the record is position o + 12 of the
// A:SALARIOS line; the reserved bytes stand where the line carries its
// constants and the employer's guide number, and are never written or read.
#pragma once

#include "core/records.h"

namespace salary {

namespace field {
using namespace core::notice;  // the first 92 bytes every program shares
inline constexpr int kSalary = 92, kSalaryLength = 6;
inline constexpr int kZeros = 98, kZerosLength = 6;
inline constexpr int kWorkerType = 104, kWorkerTypeLength = 1;
inline constexpr int kSalaryType = 105, kSalaryTypeLength = 1;
inline constexpr int kReducedWeek = 106, kReducedWeekLength = 1;
inline constexpr int kMovementDate = 107, kMovementDateLength = 8;
inline constexpr int kReserved = 115, kReservedLength = 12;
inline constexpr int kWorkerKey = 127, kWorkerKeyLength = 10;
inline constexpr int kReservedBeforeKey = 137, kReservedBeforeKeyLength = 1;
inline constexpr int kPopulationKey = 138, kPopulationKeyLength = 18;
inline constexpr int kReservedLast = 156, kReservedLastLength = 1;
static_assert(kProgramFields == kSalary && kSalary + kSalaryLength == kZeros);
static_assert(kMovementDate + kMovementDateLength == kReserved && kReserved + kReservedLength == kWorkerKey);
static_assert(kWorkerKey + kWorkerKeyLength == kReservedBeforeKey && kPopulationKey + kPopulationKeyLength == kReservedLast);
static_assert(kReservedLast + kReservedLastLength == core::kRecordLength, "a notice is 157 bytes");
}  // namespace field

}  // namespace salary
