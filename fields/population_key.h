// The checks of the population registry key (18 letters and digits: four name
// letters, birth date YYMMDD, sex H or M, seven more). PopulationKeyEditor
// itself is declared with the rest of its family in field_editor.h.
#pragma once

#include <string>
#include <string_view>

namespace fields {

// A check's answer: the message (CP437, as shown at row 20) when invalid.
struct KeyCheck {
  bool valid = true;
  std::string message;
};

// Positions 1 to 4, each a letter A-Z; the first one that is not names itself.
KeyCheck PopulationKeyLetterCheck(std::string_view letters);
// Positions 5 to 10 as year, month and day; February has 29 days in the years
// the two digits make divisible by four, "00" (2000) among them.
KeyCheck PopulationKeyBirthDateCheck(std::string_view birthDate);

}  // namespace fields
