// The date TODAY pins, read the same way on every machine.
#pragma once

#include <optional>
#include <string_view>

#include "platform/machine.h"

namespace platform {

// A TODAY value, DDMMAAAA, as a date; nullopt unless it is a real calendar day.
std::optional<Date> ParseToday(std::string_view text);

}  // namespace platform
