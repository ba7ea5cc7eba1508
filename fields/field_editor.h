// The keystroke-level editing family. Each call edits one field at the cursor's
// current position (the caller writes the frame and hint, beeps and places the
// cursor first) and returns only through Enter, with the cursor hidden.
//
// While editing, the cursor is visible at the editing place: scan lines 6-7 in
// insert mode (the mode every call starts in), 0-7 in overwrite mode. Refused
// keys beep and change nothing, except that the first character key of a call
// always discards the initial text, accepted or not.
#pragma once

#include <cstdint>
#include <optional>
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

// ---- What the members of the family are built from ----

// One call's state; nothing of it survives the call.
struct EditorState {
  std::string text;
  int position = 0;  // 0 is before the first character
  int maxLength = 0;
  int row = 0, column = 0;  // the field start
  bool insert = true;
  bool firstKey = true;  // still set while the first key is being handled
  int digitKeys = 0;     // digit keys pressed so far, accepted or not
};

// How one member differs from the others. Everything else (key decoding, the
// cursor keys, deletion, overwrite, the redisplay) is the one loop's.
struct EditorRules {
  bool upperCase;                         // a-z become A-Z before the key is decoded
  bool (*accepts)(uint8_t byte);          // the characters the field takes at all
  std::string (*picture)(int maxLength);  // CP437 placeholders shown at the start
  // An accepted character in insert mode; false beeps. Null: InsertAtCursor.
  bool (*insertCharacter)(EditorState& state, uint8_t byte);
  // Enter: the value to return, or nothing when refused (the rule has written
  // its error; the loop then puts the cursor back and editing goes on).
  std::optional<std::string> (*enter)(console::Console& console, EditorState& state);
};

// Runs one call from the cursor's current position.
std::string RunEditor(console::Console& console, const EditorRules& rules, std::string_view initial, int maxLength);

// The plain insertion: at the cursor while there is room; false when full.
bool InsertAtCursor(EditorState& state, uint8_t byte);
// maxLength times the placeholder.
std::string PlaceholderPicture(int maxLength);
// An accepted value's last look: `shown` at the field start, cursor hidden there.
void ShowAccepted(console::Console& console, const EditorState& state, std::string_view shown);

}  // namespace fields
