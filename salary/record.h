// TORVELIS's notice record: the fields it shares with PELDRANO's record, and
// where PELDRANO keeps its UMF number and two reserved bytes, twelve reserved
// bytes up to the worker key. Offset o is position o + 12 of the diskette line.
#pragma once

#include "core/worker_notice.h"

namespace salary {

namespace field {
using namespace core::worker_notice;
inline constexpr int kReserved = kProgramPart, kReservedLength = 12;
static_assert(kReserved + kReservedLength == kWorkerKey);
}  // namespace field

inline constexpr auto& kDeletionMark = core::worker_notice::kDeletionMark;

}  // namespace salary
