// TORVELIS, as the system lists it.
#pragma once

#include "core/profile.h"

namespace salary {

const core::CaptureProgram& Program();

}  // namespace salary
