// PELDRANO's notice record, what its diskette line takes from it, what the
// rebuild copies and what its deletion mark blanks. Offset o of the record is
// position o + 12 of the diskette line; the reserved bytes stand where the line
// carries its constants and the employer's guide number.
#pragma once

#include "core/worker_notice.h"

namespace reentry {

namespace field {
using namespace core::worker_notice;
inline constexpr core::RecordSpan kUmf{kProgramPart, 3};
inline constexpr core::RecordSpan kReserved{118, 9};
static_assert(kUmf.End() == kReserved.offset && kReserved.End() == kWorkerKey.offset);
}  // namespace field

// The first 118 bytes stand at positions 12 to 129 as they are stored.
inline constexpr core::LinePiece kNoticeLine[] = {
    {12, {0, field::kReserved.offset}},
    {132, {}, "08"},
    field::kWorkerKeyPiece,
    field::kPopulationKeyPiece,
};

// The reserved bytes are left out: the line builder supplies their places itself.
inline constexpr core::RecordSpan kRebuildFields[] = {
    {0, core::notice::kProgramFields},
    field::kSalary,
    field::kZeros,
    field::kWorkerType,
    field::kSalaryType,
    field::kReducedWeek,
    field::kMovementDate,
    field::kUmf,
    field::kWorkerKey,
    field::kPopulationKey,
};
inline constexpr auto kRebuildRuns = core::Joined(kRebuildFields);
inline constexpr auto kRebuildCopy = kRebuildRuns.Runs();

}  // namespace reentry
