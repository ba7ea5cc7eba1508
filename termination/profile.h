/*
 * Declares the accessor through which other code obtains BAJA's profile.
 */
#pragma once

#include "core/profile.h"

namespace termination {

const core::ProgramProfile& TerminationProfile();

}  // namespace termination
