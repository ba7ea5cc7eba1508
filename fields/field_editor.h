// The keystroke-level editing family. Each call edits one field at the cursor's
// current position (the caller writes the frame and hint, beeps and places the
// cursor first) and returns only through Enter, with the cursor hidden.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace fields {

inline constexpr int kAlphanumeric = 1;  // letters, digits, "-", ",", ".", space, Ñ, ñ
inline constexpr int kAlphabetic = 2;    // letters, Ñ, ñ, space

// General text editor. Returns the text with Ñ/ñ as "&", trimmed, runs of spaces
// collapsed; may be empty. Rows 18 to 20 and the field area are blanked and the
// result written at the field start.
std::string FieldEditor(console::Console& console, std::string_view initial, int maxLength, int kind);
// Every run of two or more spaces becomes one space.
std::string CollapseSpaces(std::string_view text);

// Digits only; returns "0" or a text of at least ten digits.
std::string SocialSecurityNumberEditor(console::Console& console, std::string_view initial, int maxLength);
// Letters and digits, upper-cased; returns "" or 18 characters that pass the key checks.
std::string PopulationKeyEditor(console::Console& console, std::string_view initial, int maxLength);
// NN-GGG with the automatic dash; returns six characters whose last three are 400, 405 or 406.
std::string GuideNumberEditor(console::Console& console, std::string_view initial, int length);
// Digits and a point with the automatic point; returns six digits IIIIDD.
std::string SalaryEditor(console::Console& console, std::string_view initial, int maxLength);

}  // namespace fields
