// The rule every movement date passes, on the header screen and on each notice.
#pragma once

#include <string_view>

#include "platform/machine.h"

namespace core {

// A DDMMAAAA date that DateCheck accepts and whose YYYYMMDD number is at most
// today's YYYYMMDD number plus 5. The margin is on the number, not in days: on
// the 28th of a month nothing of the next month passes, while on the 10th the
// 15th does.
bool MovementDateCheck(std::string_view date, platform::Date today);

}  // namespace core
