#include "fields/salary_editor.h"

#include <algorithm>

#include "console/entry.h"
#include "console/text.h"
#include "fields/field_editor.h"

namespace fields {
namespace {

constexpr int kDigitsBeforePoint = 4;

using console::IsDigit;
bool AcceptsSalaryCharacter(uint8_t b) { return IsDigit(b) || b == '.'; }

std::string SalaryPicture(int) { return console::Cp437("░░░░.░░"); }

bool HasPoint(const std::string& text) { return text.find('.') != std::string::npos; }

bool FitsIn(const EditorState& state, size_t length) { return length <= static_cast<size_t>(state.maxLength); }

// The integer part is completed to four digits in front of the point, and the
// characters after the cursor follow it.
bool InsertPoint(EditorState& state) {
  std::string& text = state.text;
  // An empty text (the first key, or everything deleted) has no digit to keep:
  // the amount starts as 0000. either way.
  if (state.firstKey || text.empty()) {
    text = "0000.";
    state.position = 5;
    return true;
  }
  if (HasPoint(text)) return false;
  long value = console::LeadingNumber(text);
  if (value > 9999) {
    state.digitKeys = 0;
    return true;
  }
  size_t kept = value <= 9 ? 1 : value <= 99 ? 2 : value <= 999 ? 3 : 4;
  std::string completed = std::string(kDigitsBeforePoint - kept, '0') + text.substr(0, kept) + "." +
                          text.substr(static_cast<size_t>(state.position));
  // A point typed inside the digits repeats the ones after the cursor, which
  // could run past the field's end.
  if (!FitsIn(state, completed.size())) return false;
  // The cursor moves by the zeros and the point; leading zeros typed by the
  // operator can make that pass the end of the shorter text.
  size_t moved = static_cast<size_t>(state.position) + kDigitsBeforePoint + 1 - kept;
  state.position = static_cast<int>(std::min(moved, completed.size()));
  text = completed;
  state.digitKeys = 0;
  return true;
}

// Four digits typed in a row make the integer part and bring the point.
bool InsertSalaryCharacter(EditorState& state, uint8_t byte) {
  if (byte == '.') return InsertPoint(state);
  if (!InsertAtCursor(state, byte)) return false;
  if (state.digitKeys == kDigitsBeforePoint) {
    if (FitsIn(state, state.text.size() + 1)) InsertAtCursor(state, '.');
    state.digitKeys = 0;
  }
  return true;
}

void RefuseAmount(console::Console& console, std::string_view message) {
  console::ClearRow(console, 20);
  console::ShowMessage(console, 20, 7, message);
}

std::optional<std::string> SalaryEnter(console::Console& console, EditorState& state) {
  if (state.text.empty()) {
    RefuseAmount(console, " ERROR : El Salario Diario Integrado Debe ser Mayor que 0.");
    return std::nullopt;
  }
  std::optional<std::string> completed = CompletedSalary(state.text);
  if (!completed) {
    // Typed over the picture, the digits can take a shape Enter has no
    // reading for; the operator is told which shape is wanted.
    console.Beep();
    RefuseAmount(console, " ERROR : El Salario debe tener el Formato 9999.99, anote nuevamente.");
    return std::nullopt;
  }
  for (int row = 18; row <= 20; ++row) console::ClearRow(console, row);
  state.text = *completed;
  ShowAccepted(console, state, state.text);
  return state.text.substr(0, 4) + state.text.substr(5, 2);
}

constexpr EditorRules kSalaryRules = {
    .upperCase = false,
    .accepts = AcceptsSalaryCharacter,
    .picture = SalaryPicture,
    .insertCharacter = InsertSalaryCharacter,
    .enter = SalaryEnter,
};

bool IsAmount(const std::string& text) {
  if (text.size() != 7 || text[4] != '.') return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (i != 4 && !IsDigit(static_cast<uint8_t>(text[i]))) return false;
  return true;
}

}  // namespace

std::optional<std::string> CompletedSalary(std::string_view typed) {
  std::string text(typed);
  if (!HasPoint(text)) {
    long value = console::LeadingNumber(text);
    if (value <= 9)
      text = "0000.0" + text.substr(0, 1);
    else if (value <= 99)
      text = "0000." + text.substr(0, 2);
    else if (value <= 999)
      text = "000" + text.substr(0, 1) + "." + text.substr(text.size() - 2);
  } else {
    long decimals = text.size() > 5 ? console::LeadingNumber(text.substr(5, 2)) : 0;
    if (decimals <= 0)
      text = text.substr(0, 5) + "00";
    else if (decimals <= 9 && (text.size() < 7 || text[6] == ' '))
      text = text.substr(0, 6) + "0";
  }
  // What is left over (digits past 999 without a point, a point out of place)
  // has no reading as an amount that the screen would show.
  if (!IsAmount(text)) return std::nullopt;
  return text;
}

std::string SalaryEditor(console::Console& console, std::string_view initial, int maxLength) {
  return RunEditor(console, kSalaryRules, initial, maxLength);
}

}  // namespace fields
