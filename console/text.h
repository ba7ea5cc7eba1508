// Small text routines the screens, editors and menus share: byte classes of the
// ASCII range (CP437 keeps it unchanged), blank trimming and the screen date.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace console {

inline bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }
inline bool IsUpper(uint8_t b) { return b >= 'A' && b <= 'Z'; }

// Without the blanks at either end; "" when nothing else is left.
std::string Trimmed(std::string_view text);
// Without the blanks at the end only.
std::string TrimmedRight(std::string_view text);

// A date as the screens show it, DD-MM-AAAA, always ten characters wide.
std::string ScreenDate(platform::Date date);

}  // namespace console
