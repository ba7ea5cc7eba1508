#include "fields/population_key.h"

#include "console/entry.h"
#include "console/text.h"
#include "fields/field_editor.h"
#include "fields/value_rules.h"

namespace fields {
namespace {

constexpr size_t kKeyLength = 18;

using console::IsDigit;
using console::IsUpper;

KeyCheck Invalid(std::string_view utf8) { return {false, console::Cp437(utf8)}; }

// Two characters read as a number is read from text: the leading digits count.
long TwoDigits(std::string_view text, size_t from) {
  // A part that starts past the end reads as 0, which the checks refuse as month or day: in "9602"
  // the day would start at 4, the length of the text.
  return from < text.size() ? console::LeadingNumber(text.substr(from, 2)) : 0;
}

void ShowKeyError(console::Console& console, std::string_view message) {
  console::ClearRow(console, 20);
  console::ShowMessage(console, 20, 2, message);
}

bool AcceptsKeyCharacter(uint8_t b) { return IsUpper(b) || IsDigit(b); }

std::optional<std::string> KeyEnter(console::Console& console, EditorState& state) {
  const std::string& key = state.text;
  if (key.empty()) {
    console::ClearRow(console, 18);
    console::ClearRow(console, 19);
    ShowAccepted(console, state, key);
    return key;
  }
  // The row is blanked once the letters pass, as the birth-date check starts.
  if (key.size() >= kKeyLength && PopulationKeyLetterCheck(std::string_view(key).substr(0, 4)).valid)
    console::ClearRow(console, 20);
  Verdict checked = PopulationKeyRule(key);
  if (!checked) {
    ShowKeyError(console, checked.message);
    return std::nullopt;
  }
  ShowAccepted(console, state, key);
  return key;
}

constexpr EditorRules kPopulationKeyRules = {
    .upperCase = true,
    .accepts = AcceptsKeyCharacter,
    .picture = PlaceholderPicture,
    .insertCharacter = nullptr,
    .enter = KeyEnter,
};

}  // namespace

KeyCheck PopulationKeyLetterCheck(std::string_view letters) {
  static const char* const kMessages[] = {
      "ERROR :El Caracter Ubicado en la Posición No. 1 debe ser Alfabético.",
      "ERROR :El Caracter Ubicado en la Posición No. 2 debe ser Alfabético.",
      "ERROR :El Caracter Ubicado en la Posición No. 3 debe ser Alfabético.",
      "ERROR :El Caracter Ubicado en la Posición No. 4 debe ser Alfabético.",
  };
  // The length is tested before the character is read, so a short text fails at its first missing
  // position: "GA" gives the message for position 3.
  for (size_t i = 0; i < 4; ++i)
    if (i >= letters.size() || !IsUpper(static_cast<uint8_t>(letters[i]))) return Invalid(kMessages[i]);
  return {};
}

KeyCheck PopulationKeyBirthDateCheck(std::string_view birthDate) {
  long year = TwoDigits(birthDate, 0), month = TwoDigits(birthDate, 2), day = TwoDigits(birthDate, 4);
  // "00" is the year 2000, a common birth year; any other text that reads as
  // no year at all (letters, a lone digit before a letter) is still refused.
  const bool yearTwoThousand = birthDate.substr(0, 2) == "00";
  if (year <= 0 && !yearTwoThousand) return Invalid("ERROR :En las Posiciones 5 y 6 el Año de Nacimiento es Incorrecto.");
  // Both month limits come before the days, so the last branch below can only mean a month of 31
  // days.
  if (month > 12) return Invalid("ERROR :En las Posiciones 7 y 8 el Mes Debe ser Menor o Igual a 12.");
  if (month < 1) return Invalid("ERROR :En las Posiciones 7 y 8 el Número de Mes es Incorrecto.");
  if (month == 2) {
    // 96 % 4 is 0, so day 29 passes; 97 % 4 is 1, so the limit is 28. Year 00 also gives 0.
    if (year % 4 == 0 && day > 29)
      return Invalid("ERROR :En las Posiciones 9 y 10 el Día Debe ser Menor o Igual a 29.");
    if (year % 4 != 0 && day > 28)
      return Invalid("ERROR :En las Posiciones 9 y 10 el Día Debe ser Menor o Igual a 28.");
  } else if (month == 4 || month == 6 || month == 9 || month == 11) {
    if (day > 30) return Invalid("ERROR :En las Posiciones 9 y 10 el Día Debe ser Menor o Igual a 30.");
  } else if (day > 31) {
    return Invalid("ERROR :En las Posiciones 9 y 10 el Día Debe ser Menor o Igual a 31.");
  }
  // Day 00, or text that reads as no number, passes the upper limits above and is caught here.
  if (day <= 0) return Invalid("ERROR :En las Posiciones 9 y 10 el Número de Día es Incorrecto.");
  return {};
}

// KeyEnter asks for 18 characters whatever maxLength says, so a smaller limit leaves no room for a
// complete key.
std::string PopulationKeyEditor(console::Console& console, std::string_view initial, int maxLength) {
  return RunEditor(console, kPopulationKeyRules, initial, maxLength);
}

}  // namespace fields
