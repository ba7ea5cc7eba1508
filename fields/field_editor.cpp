/*
 * Runs one keystroke loop for text fields, with a table of rules supplying what differs between
 * editors. RunEditor draws the field, then takes each key through optional upper-casing, Decode
 * and either the Enter rule or HandleByte, and redraws before waiting again. Text, cursor position
 * and insert mode live in an EditorState that the helpers change in place; they report refusal by
 * returning false, and the handlers turn that into a beep. A call ends when the Enter rule yields
 * a value.
 */
#include "fields/field_editor.h"

#include <algorithm>

#include "console/text.h"
#include "platform/keys.h"

namespace fields {
namespace {

// Editing bytes: what the extended keys become, and what Ctrl+S, Ctrl+D, Ctrl+V
// and Ctrl+G give when typed directly, so both act alike.
constexpr uint8_t kRedisplayOnly = 0;
// Below 32 and without a case of its own in HandleByte, so it ends in a beep.
constexpr uint8_t kMeaningless = 1;
constexpr uint8_t kCursorRight = 4;
constexpr uint8_t kDeleteAtCursor = 7;
// Acts like Backspace, taking the character before the cursor, unlike kDeleteAtCursor.
constexpr uint8_t kDeleteByte = 127;
constexpr uint8_t kCursorLeft = 19;
constexpr uint8_t kToggleInsert = 22;

constexpr uint8_t kPlaceholder = 176;  // ░
constexpr uint8_t kEnyeUpper = 165, kEnyeLower = 164;

using console::IsDigit;
using console::IsUpper;
using console::Trimmed;

void ShowModeCursor(console::Console& console, const EditorState& state) {
  if (state.insert)
    console.ShowCursor(console::kInsertFirstLine, console::kInsertLastLine);
  else
    console.ShowCursor(console::kOverwriteFirstLine, console::kOverwriteLastLine);
}

// Only a-z: the upper-casing runs on the raw key, scan code included.
std::string UpperCased(std::string key) {
  // In a two-byte key the scan code is changed too: 115 reaches Decode as 83.
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

// Home and End move at once; the other keys become their editing byte.
uint8_t Decode(const std::string& key, EditorState& state) {
  if (key.size() == 1) return static_cast<uint8_t>(key[0]);
  if (!platform::IsExtended(key)) return kMeaningless;
  switch (static_cast<uint8_t>(key[1])) {
    case platform::kLeft:
      return kCursorLeft;
    case platform::kRight:
      return kCursorRight;
    case platform::kInsert:
      return kToggleInsert;
    case platform::kDelete:
      return kDeleteAtCursor;
    // Home and End set the position here because the byte they return makes HandleByte do nothing;
    // the redisplay then shows the move.
    case platform::kHome:
      state.position = 0;
      return kRedisplayOnly;
    case platform::kEnd:
      state.position = static_cast<int>(state.text.size());
      return kRedisplayOnly;
    default:
      return kMeaningless;
  }
}

// Past the end of the text overwriting appends, as long as there is room.
bool OverwriteAtCursor(EditorState& state, uint8_t byte) {
  // With "ABC" and room for five, a key at position 3 makes four characters; in a full field it
  // returns false. A member's own insertCharacter is not consulted in overwrite mode.
  if (state.position >= static_cast<int>(state.text.size())) return InsertAtCursor(state, byte);
  state.text[static_cast<size_t>(state.position++)] = static_cast<char>(byte);
  return true;
}

void HandleCharacter(console::Console& console, const EditorRules& rules, EditorState& state, uint8_t byte) {
  // Counted before the field decides, so a digit it refuses still counts.
  if (IsDigit(byte)) ++state.digitKeys;
  // Runs before the accepts test, which is why even a refused first character empties the field.
  // The blanks must be written while the old length is still known.
  if (state.firstKey) {
    console::WriteAt(console, state.row, state.column, std::string(state.text.size(), ' '));
    state.text.clear();
    state.position = 0;
  }
  bool done = false;
  if (rules.accepts(byte)) {
    if (state.insert)
      done = rules.insertCharacter ? rules.insertCharacter(state, byte) : InsertAtCursor(state, byte);
    else
      done = OverwriteAtCursor(state, byte);
  }
  // Covers both a character the field does not take and one for which there is no room.
  if (!done) console.Beep();
}

// Moves, deletions and the mode key; false when the key has nothing to act on.
bool Edit(EditorState& state, uint8_t byte) {
  int length = static_cast<int>(state.text.size());
  switch (byte) {
    case kCursorLeft:
      if (state.position == 0) return false;
      --state.position;
      return true;
    case kCursorRight:
      if (state.position == length) return false;
      ++state.position;
      return true;
    case kDeleteAtCursor:
      if (state.position == length) return false;
      // The position stays, so the following character moves under the cursor.
      state.text.erase(static_cast<size_t>(state.position), 1);
      return true;
    case kToggleInsert:
      state.insert = !state.insert;
      return true;
    default:
      return false;
  }
}

// Tab and Escape change nothing, yet the redisplay after them clears firstKey: pressed first, they
// keep the initial text for editing, as the cursor keys do.
void HandleByte(console::Console& console, const EditorRules& rules, EditorState& state, uint8_t byte) {
  switch (byte) {
    case kRedisplayOnly:
    case platform::kTab:
    case platform::kEscape:
      break;
    case platform::kBackspace:
    case kDeleteByte:
      // At the start of the field there is nothing to take back, and no beep.
      if (state.position > 0) state.text.erase(static_cast<size_t>(--state.position), 1);
      break;
    case kCursorLeft:
    case kCursorRight:
    case kDeleteAtCursor:
    case kToggleInsert:
      if (!Edit(state, byte)) console.Beep();
      if (byte == kToggleInsert) ShowModeCursor(console, state);
      break;
    default:
      if (byte >= 32)
        HandleCharacter(console, rules, state, byte);
      else
        console.Beep();
  }
}

// The trailing space wipes the cell a deletion has just freed.
void Redisplay(console::Console& console, EditorState& state) {
  console.HideCursor();
  // When the text fills the field, this space lands one cell beyond it: five characters from
  // column 10 blank column 15.
  console::WriteAt(console, state.row, state.column, state.text + ' ');
  console.MoveCursor(state.row, state.column + state.position);
  ShowModeCursor(console, state);
  // Cleared after any handled key, so a later character edits the text instead of discarding it.
  state.firstKey = false;
}

bool AcceptsAlphanumeric(uint8_t b) {
  return IsUpper(b) || IsDigit(b) || b == '-' || b == ',' || b == '.' || b == ' ' || b == kEnyeUpper || b == kEnyeLower;
}
bool AcceptsAlphabetic(uint8_t b) { return IsUpper(b) || b == ' ' || b == kEnyeUpper || b == kEnyeLower; }

// Accepts whatever was typed, an empty text included, so the loop ends at the first Enter. It
// works on a copy and leaves state.text alone.
std::optional<std::string> FieldEnter(console::Console& console, EditorState& state) {
  for (int row = 18; row <= 20; ++row) console::ClearRow(console, row);
  console.MoveCursor(state.row, state.column);
  console.HideCursor();
  // The files and listings carry "&" where the name has the letter Ñ.
  std::string text = state.text;
  std::replace_if(
      text.begin(), text.end(),
      [](char c) { return static_cast<uint8_t>(c) == kEnyeUpper || static_cast<uint8_t>(c) == kEnyeLower; }, '&');
  // Trimming takes the outer spaces and collapsing the inner runs: "  ANA   SA " becomes "ANA SA".
  std::string result = CollapseSpaces(Trimmed(text));
  // Blanks the whole field first, since the result may be shorter than the text or placeholders on
  // screen.
  console::WriteAt(console, state.row, state.column, std::string(static_cast<size_t>(state.maxLength), ' '));
  console::WriteAt(console, state.row, state.column, result);
  console.MoveCursor(state.row, state.column);
  return result;
}

constexpr EditorRules kAlphanumericRules = {
    .upperCase = true,
    .accepts = AcceptsAlphanumeric,
    .picture = PlaceholderPicture,
    .insertCharacter = nullptr,
    .enter = FieldEnter,
};
constexpr EditorRules kAlphabeticRules = {
    .upperCase = true,
    .accepts = AcceptsAlphabetic,
    .picture = PlaceholderPicture,
    .insertCharacter = nullptr,
    .enter = FieldEnter,
};

}  // namespace

// Inserts at the old position and then steps past the new character; a refusal moves nothing.
bool InsertAtCursor(EditorState& state, uint8_t byte) {
  if (static_cast<int>(state.text.size()) >= state.maxLength) return false;
  state.text.insert(static_cast<size_t>(state.position++), 1, static_cast<char>(byte));
  return true;
}

// A negative length would turn into a huge size, hence the floor of zero.
std::string PlaceholderPicture(int maxLength) {
  return std::string(static_cast<size_t>(std::max(maxLength, 0)), static_cast<char>(kPlaceholder));
}

void ShowAccepted(console::Console& console, const EditorState& state, std::string_view shown) {
  console.HideCursor();
  console::WriteAt(console, state.row, state.column, shown);
  console.MoveCursor(state.row, state.column);
}

std::string RunEditor(console::Console& console, const EditorRules& rules, std::string_view initial, int maxLength) {
  EditorState state;
  state.maxLength = std::max(maxLength, 0);
  // A longer initial text could never be typed; it is cut so the field stays in its frame.
  state.text = std::string(initial.substr(0, static_cast<size_t>(state.maxLength)));
  state.position = static_cast<int>(state.text.size());
  // The field start has to be read before the first write moves the cursor; later drawing is
  // placed from it.
  state.row = console.Row();
  state.column = console.Column();

  console.Write(std::string(static_cast<size_t>(state.maxLength), ' '));
  console::WriteAt(console, state.row, state.column, rules.picture(state.maxLength));
  console.MoveCursor(state.row, state.column);
  ShowModeCursor(console, state);
  // Writing from the field start leaves the cursor behind the text, where state.position already
  // stands.
  console.Write(state.text);

  for (;;) {
    std::string key = console.WaitKey();
    if (rules.upperCase) key = UpperCased(std::move(key));
    uint8_t byte = Decode(key, state);
    if (byte == platform::kEnter) {
      // A refused Enter goes on to the redisplay, which also clears firstKey, so the refused text
      // can be corrected.
      if (auto result = rules.enter(console, state)) return *result;
    } else {
      HandleByte(console, rules, state, byte);
    }
    Redisplay(console, state);
  }
}

// Any kind other than kAlphanumeric gets the alphabetic rules.
std::string FieldEditor(console::Console& console, std::string_view initial, int maxLength, int kind) {
  return RunEditor(console, kind == kAlphanumeric ? kAlphanumericRules : kAlphabeticRules, initial, maxLength);
}

// Drops a space that follows another in the input, so one leading or trailing space survives: "  A
// B" becomes " A B".
std::string CollapseSpaces(std::string_view text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == ' ' && i > 0 && text[i - 1] == ' ')) result += text[i];
  return result;
}

}  // namespace fields
