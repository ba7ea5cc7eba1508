// CUSTAVEN, as the system lists it.
#pragma once

#include "core/profile.h"

namespace termination {

const core::CaptureProgram& Program();

}  // namespace termination
