// PELDRANO's notice: its record layout beyond the common 92 bytes, its capture
// screen of thirteen fields, and its deletion mark.
#pragma once

#include "core/profile.h"
#include "core/records.h"
#include "core/session.h"

namespace reentry {

// Offsets of PELDRANO's own fields; offset o is position o + 12 of its diskette line.
namespace field {
inline constexpr int kSalary = 92, kSalaryLength = 6;
inline constexpr int kZeros = 98, kZerosLength = 6;
inline constexpr int kWorkerType = 104;
inline constexpr int kSalaryType = 105;
inline constexpr int kReducedWeek = 106;
inline constexpr int kMovementDate = 107, kMovementDateLength = 8;
inline constexpr int kUmf = 115, kUmfLength = 3;
inline constexpr int kWorkerKey = 127, kWorkerKeyLength = 10;
inline constexpr int kPopulationKey = 138, kPopulationKeyLength = 18;
}  // namespace field

bool ReentryNoticeScreen(core::CaptureSession& session, core::NoticeScreenUse use);
void ReentryMarkDeleted(core::Record& notice);

}  // namespace reentry
