#include "fields/identifier_editors.h"

#include "console/text.h"
#include "fields/field_editor.h"
#include "fields/value_rules.h"

namespace fields {
namespace {

constexpr size_t kSocialSecurityLength = 10;

using console::IsDigit;
bool AcceptsDigit(uint8_t b) { return IsDigit(b); }
bool AcceptsGuideCharacter(uint8_t b) { return IsDigit(b) || b == '-'; }

// "0" is the operator's way back to the capture menu, not a number.
std::optional<std::string> SocialSecurityEnter(console::Console& console, EditorState& state) {
  if (state.text == "0") {
    console::ClearRow(console, 18);
  } else if (state.text.size() >= kSocialSecurityLength) {
    for (int row = 18; row <= 20; ++row) console::ClearRow(console, row);
  } else {
    console::ClearRow(console, 20);
    console::ShowMessage(console, 20, 2, " ERROR : Numero de Seguridad Social Incompleto.");
    return std::nullopt;
  }
  ShowAccepted(console, state, state.text);
  return state.text;
}

std::string GuidePicture(int) { return console::Cp437("░░-░░░"); }

bool HasDash(const EditorState& state) { return state.text.find('-') != std::string::npos; }
bool Full(const EditorState& state) { return static_cast<int>(state.text.size()) >= state.maxLength; }

// The dash comes by itself after two digits typed in insert mode; typed by
// hand it is taken only where it would have come by itself.
bool InsertGuideCharacter(EditorState& state, uint8_t byte) {
  bool dashDue = state.digitKeys == 2 && !HasDash(state);
  if (byte == '-') return dashDue && InsertAtCursor(state, byte);
  if (!InsertAtCursor(state, byte)) return false;
  // A digit that fills the field leaves no room for the dash; the text never grows past it.
  if (dashDue && !Full(state)) {
    InsertAtCursor(state, '-');
    state.digitKeys = 0;
  }
  return true;
}

void ShowGuideError(console::Console& console, std::string_view message) {
  console::ClearRow(console, 18);
  console::ClearRow(console, 19);
  console::ShowMessage(console, 18, 2, message);
}

std::optional<std::string> GuideEnter(console::Console& console, EditorState& state) {
  const std::string& text = state.text;
  bool complete = static_cast<int>(text.size()) == state.maxLength && text.size() >= 6;
  // The two parts are stored apart; the first must be digits, as the second is by its check.
  if (!complete || !IsDigit(static_cast<uint8_t>(text[0])) || !IsDigit(static_cast<uint8_t>(text[1]))) {
    ShowGuideError(console, console::Cp437(" ERROR : El Número Guía está Incompleto."));
    return std::nullopt;
  }
  if (Verdict group = GuideNumberRule(text); !group) {
    state.text.resize(3);
    state.position = 3;
    console::WriteAt(console, state.row, state.column, std::string(6, ' '));
    ShowGuideError(console, group.message);
    return std::nullopt;
  }
  console::ClearRow(console, 18);
  console::ClearRow(console, 19);
  ShowAccepted(console, state, text);
  return text;
}

constexpr EditorRules kSocialSecurityRules = {
    .upperCase = false,
    .accepts = AcceptsDigit,
    .picture = PlaceholderPicture,
    .insertCharacter = nullptr,
    .enter = SocialSecurityEnter,
};

constexpr EditorRules kGuideRules = {
    .upperCase = false,
    .accepts = AcceptsGuideCharacter,
    .picture = GuidePicture,
    .insertCharacter = InsertGuideCharacter,
    .enter = GuideEnter,
};

}  // namespace

bool IsGuideGroup(std::string_view group) { return group == "400" || group == "405" || group == "406"; }

std::string SocialSecurityNumberEditor(console::Console& console, std::string_view initial, int maxLength) {
  return RunEditor(console, kSocialSecurityRules, initial, maxLength);
}

std::string GuideNumberEditor(console::Console& console, std::string_view initial, int length) {
  return RunEditor(console, kGuideRules, initial, length);
}

}  // namespace fields
