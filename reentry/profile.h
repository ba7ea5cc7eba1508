/*
 * Gives access to the one profile that the whole program shares.
 */
#pragma once

#include "core/profile.h"

namespace reentry {

const core::ProgramProfile& ReentryProfile();

}  // namespace reentry
