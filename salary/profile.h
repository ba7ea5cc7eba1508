/*
 * Gives access to the one set of TORVELIS's program settings.
 */
#pragma once

#include "core/profile.h"

namespace salary {

const core::ProgramProfile& SalaryProfile();

}  // namespace salary
