// The date TODAY pins, read the same way on every machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace platform {

// A TODAY value, DDMMAAAA, as a date; nullopt unless it is a real calendar day.
std::optional<Date> ParseToday(std::string_view text);

// The pin a TODAY value gives: an empty value (TODAY= on a command line) is no
// pin, as if it were unset. False, with the one-line refusal in `error`, when
// the value is not a date.
bool PinnedToday(std::string_view value, std::optional<Date>& today, std::string& error);

}  // namespace platform
