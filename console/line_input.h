// A line typed with echo from the cursor, as the launcher reads its option.
#pragma once

#include <string>

#include "console/console.h"

namespace console {

// Reads printable characters from the cursor's position until Enter, echoing
// them; Backspace takes back the last one. At most maxLength characters; keys
// past that, and keys without a character, beep. The cursor is hidden on return.
std::string LineInput(Console& console, int maxLength);

}  // namespace console
