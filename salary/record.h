// TORVELIS's notice record: the fields it shares with PELDRANO's record, and
// where PELDRANO keeps its UMF number and two reserved bytes, twelve reserved
// bytes up to the worker key. Offset o is position o + 12 of the diskette line.
// Also what its line takes from it, what the rebuild copies and what the
// deletion mark blanks.
#pragma once

#include "core/worker_notice.h"

namespace salary {

namespace field {
using namespace core::worker_notice;
inline constexpr core::RecordSpan kReserved{kProgramPart, 12};
static_assert(kReserved.End() == kWorkerKey.offset);
}  // namespace field

inline constexpr auto& kDeletionMark = core::worker_notice::kDeletionMark;

// Positions 12 to 126 are the first 115 bytes as stored; the five spaces from
// 127 on are the line's own.
inline constexpr core::LinePiece kNoticeLine[] = {
    {12, {0, field::kReserved.offset}},
    {132, {}, "07"},
    field::kWorkerKeyPiece,
    field::kPopulationKeyPiece,
};

// The rebuild copies what the operator typed: the identification, the names,
// the salary and its "000000", the three codes and the date (0 to 114, one
// run), the worker key and the population key; the reserved bytes stay behind.
inline constexpr core::RecordSpan kRebuildCopy[] = {
    {0, field::kReserved.offset},
    field::kWorkerKey,
    field::kPopulationKey,
};

}  // namespace salary
