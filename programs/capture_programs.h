// The system's capture programs, listed once: what plays every program (the
// crash stories, the fuzz targets, the benchmark) walks this list, so that a
// program added to it is covered by all of them. The build's own list is
// `capture_programs` in the top CMakeLists.txt.
#pragma once

#include <span>
#include <string_view>

#include "core/profile.h"

namespace programs {

using ProgramList = std::span<const core::CaptureProgram* const>;

// PELDRANO, TORVELIS, CUSTAVEN.
ProgramList CapturePrograms();

// The program of the list started by `name` ("custaven"); null for any other.
const core::CaptureProgram* ProgramNamed(std::string_view name, ProgramList list = CapturePrograms());

// The program a fuzz input's first byte picks: the list's programs in turn.
const core::CaptureProgram* PickedBy(unsigned char byte, ProgramList list = CapturePrograms());

}  // namespace programs
