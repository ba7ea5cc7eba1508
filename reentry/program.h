// PELDRANO, as the system lists it.
#pragma once

#include "core/profile.h"

namespace reentry {

const core::CaptureProgram& Program();

}  // namespace reentry
