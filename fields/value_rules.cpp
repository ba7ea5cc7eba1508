#include "fields/value_rules.h"

#include <algorithm>

#include "console/entry.h"
#include "console/text.h"
#include "fields/check_digits.h"
#include "fields/field_editor.h"
#include "fields/identifier_editors.h"
#include "fields/population_key.h"
#include "platform/cp437.h"

namespace fields {
namespace {

using console::IsDigit;
using console::IsUpper;

constexpr uint8_t kEnyeUpperByte = 0xA5, kEnyeLowerByte = 0xA4;
constexpr size_t kNameWidth = 27, kEmployerNameWidth = 30, kWorkerKeyWidth = 10, kKeyWidth = 18;

Verdict Accepted(std::string stored) { return {true, std::move(stored), {}}; }
Verdict Refused(std::string message) { return {false, {}, std::move(message)}; }
Verdict RefusedUtf8(std::string_view utf8) { return Refused(platform::Cp437(utf8)); }

uint8_t Byte(char c) { return static_cast<uint8_t>(c); }

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(Byte(c)); });
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A stored field's padding is not part of its value.
std::string_view WithoutPadding(std::string_view value) {
  size_t end = value.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : value.substr(0, end + 1);
}

// The editors' text kinds: upper case, Ñ and ñ as "&", trimmed, spaces
// collapsed; nothing when a character is one the kind refuses.
template <class Accepts>
std::optional<std::string> EditedText(std::string_view value, Accepts accepts) {
  // Trimmed and collapsed as the characters are taken: a blank is kept only
  // when a character follows it.
  std::string text;
  text.reserve(value.size());
  bool blank = false;
  for (char c : value) {
    c = Upper(c);
    if (Byte(c) == kEnyeUpperByte || Byte(c) == kEnyeLowerByte) c = '&';
    if (c != '&' && !accepts(Byte(c))) return std::nullopt;
    if (c == ' ') {
      blank = !text.empty();
      continue;
    }
    if (blank) text += ' ';
    blank = false;
    text += c;
  }
  return text;
}

Verdict Name(std::string_view value, bool required) {
  auto text = EditedText(value, [](uint8_t b) { return IsUpper(b) || b == ' '; });
  if (!text) return Refused(RefusedCharacterMessage());
  if (text->size() > kNameWidth) return Refused(TooLongMessage());
  if (required && text->empty()) return Refused(EmptyFieldMessage());
  return Accepted(Padded(std::move(*text), kNameWidth));
}

// A one-digit code read as NumericEntry reads it: ENTER alone is 0.
Verdict Code(std::string_view value, char lowest, char highest, std::string_view message, bool emptyIsZero) {
  value = WithoutPadding(value);
  if (value.empty() && emptyIsZero) value = "0";
  if (value.empty()) return Refused(EmptyFieldMessage());
  if (!AllDigits(value)) return Refused(RefusedCharacterMessage());
  if (value.size() > 1) return Refused(TooLongMessage());
  if (value[0] < lowest || value[0] > highest) return Refused(std::string(message));
  return Accepted(std::string(value));
}

Verdict CheckDigitOf(std::string_view value, int expected) {
  if (value.size() != 1 || !IsDigit(Byte(value[0])) || value[0] - '0' != expected)
    return Refused("ERROR : El Digito Verificador anotado es incorrecto, anote nuevamente.");
  return Accepted(std::string(value));
}

}  // namespace

std::string RefusedCharacterMessage() { return "ERROR : Caracter no admitido en este campo."; }
std::string TooLongMessage() { return "ERROR : El dato es mas largo que su campo."; }
std::string EmptyFieldMessage() { return platform::Cp437("ERROR :Campo Vacío. Es Necesaria la Captura."); }

Verdict SocialSecurityNumberRule(std::string_view value, const RuleContext&) {
  if (!AllDigits(value)) return Refused(RefusedCharacterMessage());
  if (value.size() < 10) return Refused(" ERROR : Numero de Seguridad Social Incompleto.");
  if (value.size() > 10) return Refused(TooLongMessage());
  return Accepted(std::string(value));
}

Verdict SocialSecurityCheckDigitRule(std::string_view value, const RuleContext& context) {
  return CheckDigitOf(value, SocialSecurityCheckDigit(context.socialSecurity));
}

Verdict PopulationKeyRule(std::string_view value, const RuleContext&) {
  std::string key(WithoutPadding(value));
  std::transform(key.begin(), key.end(), key.begin(), Upper);
  if (key.empty()) return Accepted(std::string(kKeyWidth, ' '));
  if (!std::all_of(key.begin(), key.end(), [](char c) { return IsUpper(Byte(c)) || IsDigit(Byte(c)); }))
    return Refused(RefusedCharacterMessage());
  if (key.size() < kKeyWidth) return RefusedUtf8(" ERROR : La Clave Unica del Asegurado está Incompleta.");
  if (key.size() > kKeyWidth) return Refused(TooLongMessage());
  KeyCheck check = PopulationKeyLetterCheck(std::string_view(key).substr(0, 4));
  if (check.valid) check = PopulationKeyBirthDateCheck(std::string_view(key).substr(4, 6));
  if (!check.valid) return Refused(check.message);
  if (key[10] != 'H' && key[10] != 'M')
    return RefusedUtf8("ERROR :La Posición No. 11 de la Clave Debe Ser H (Hombre) ó M (Mujer)");
  return Accepted(std::move(key));
}

Verdict RequiredNameRule(std::string_view value, const RuleContext&) { return Name(value, true); }
Verdict OptionalNameRule(std::string_view value, const RuleContext&) { return Name(value, false); }

Verdict WorkerKeyRule(std::string_view value, const RuleContext&) {
  std::string key(WithoutPadding(value));
  if (!std::all_of(key.begin(), key.end(), [](char c) { return Byte(c) >= 32 && Byte(c) <= 126; }))
    return Refused(RefusedCharacterMessage());
  if (key.size() > kWorkerKeyWidth) return Refused(TooLongMessage());
  std::transform(key.begin(), key.end(), key.begin(), Upper);
  return Accepted(Padded(std::move(key), kWorkerKeyWidth));
}

Verdict DailySalaryRule(std::string_view value, const RuleContext&) {
  if (!AllDigits(value)) return Refused(RefusedCharacterMessage());
  if (value.size() != 6) return Refused(TooLongMessage());
  if (console::LeadingNumber(value) <= 0)
    return Refused("ERROR : El Salario debe ser mayor de cero, anote nuevamente.");
  return Accepted(std::string(value));
}

Verdict WorkerTypeRule(std::string_view value, const RuleContext&) {
  return Code(value, '1', '3', "ERROR : El Tipo de Trabajador debe ser 1 o 2 o 3, anote nuevamente.", false);
}

Verdict SalaryTypeRule(std::string_view value, const RuleContext&) {
  return Code(value, '0', '2', "ERROR : El Tipo de Salario debe ser 0 o 1 o 2, anote nuevamente.", true);
}

Verdict ReducedWeekRule(std::string_view value, const RuleContext&) {
  return Code(value, '0', '6', "ERROR : El Tipo de Jornada debe ser de 0 a 6, anote nuevamente.", false);
}

Verdict TerminationCauseRule(std::string_view value, const RuleContext&) {
  return Code(value, '1', '6', "ERROR : Causa de la baja invalida, anote nuevamente.", false);
}

Verdict UmfRule(std::string_view value, const RuleContext&) {
  value = WithoutPadding(value);
  if (value.empty()) return Refused(EmptyFieldMessage());
  if (!AllDigits(value)) return Refused(RefusedCharacterMessage());
  if (value.size() > 3) return Refused(TooLongMessage());
  return Accepted(std::string(3 - value.size(), '0') + std::string(value));
}

bool MovementDateAccepted(std::string_view date, platform::Date today) {
  if (date.size() != 8 || !console::DateCheck(date)) return false;
  long typed = console::LeadingNumber(date.substr(4, 4)) * 10000 + console::LeadingNumber(date.substr(2, 2)) * 100 +
               console::LeadingNumber(date.substr(0, 2));
  long now = static_cast<long>(today.year) * 10000 + today.month * 100 + today.day;
  return typed <= now + 5;
}

Verdict MovementDateRule(std::string_view value, const RuleContext& context) {
  value = WithoutPadding(value);
  if (value.empty()) {
    std::string_view common = WithoutPadding(context.commonDate);
    if (common.empty()) return Refused("ERROR : Falta la Fecha de Movimiento.");
    value = common;
  }
  if (!MovementDateAccepted(value, context.today)) return Refused("ERROR :  Fecha invalida, anote nuevamente.");
  return Accepted(std::string(value));
}

Verdict RegistrationRule(std::string_view value, const RuleContext&) {
  std::string registration(value);
  std::transform(registration.begin(), registration.end(), registration.begin(), Upper);
  if (registration.size() != 10 || !(IsUpper(Byte(registration[0])) || IsDigit(Byte(registration[0]))) ||
      !AllDigits(std::string_view(registration).substr(1)) || registration == "0000000000")
    return Refused("ERROR : El Registro Patronal debe ser una letra o un digito y nueve digitos.");
  return Accepted(std::move(registration));
}

Verdict RegistrationCheckDigitRule(std::string_view value, const RuleContext& context) {
  return CheckDigitOf(value, RegistrationCheckDigit(context.socialSecurity));
}

Verdict EmployerNameRule(std::string_view value, const RuleContext&) {
  auto text = EditedText(
      value, [](uint8_t b) { return IsUpper(b) || IsDigit(b) || b == '-' || b == ',' || b == '.' || b == ' '; });
  if (!text) return Refused(RefusedCharacterMessage());
  if (text->size() > kEmployerNameWidth) return Refused(TooLongMessage());
  return Accepted(Padded(std::move(*text), kEmployerNameWidth));
}

Verdict GuideNumberRule(std::string_view value, const RuleContext&) {
  // The third character is the dash the editor puts in; it is not tested.
  if (value.size() != 6 || !AllDigits(value.substr(0, 2)) || !AllDigits(value.substr(3)))
    return RefusedUtf8(" ERROR : El Número Guía está Incompleto.");
  if (!IsGuideGroup(value.substr(3))) return Refused(" ERROR : Anote unicamente 400, 405 o 406");
  return Accepted(std::string(value));
}

Verdict SalaryInPesos(std::string_view value) {
  constexpr std::string_view kMessage =
      "ERROR : El Salario se anota en pesos, como 85 o 1234.56 (hasta 9999.99).";
  size_t point = value.find_first_of(".,");
  std::string_view whole = value.substr(0, point);
  std::string_view cents = point == std::string_view::npos ? std::string_view() : value.substr(point + 1);
  // "1,234" could be a thousand pesos or one: a decimal comma is taken only
  // with one or two decimals, and a point or comma with nothing after it is
  // taken as none.
  if (whole.empty() || whole.size() > 4 || !AllDigits(whole) || cents.size() > 2 || !AllDigits(cents))
    return Refused(std::string(kMessage));
  std::string digits(4 - whole.size(), '0');
  digits += whole;
  digits += cents;
  digits.append(2 - cents.size(), '0');
  return Accepted(std::move(digits));
}

Verdict DateDigits(std::string_view value) {
  std::string digits;
  if (value.size() == 10 && value[2] == '/' && value[5] == '/') {
    digits = std::string(value.substr(0, 2)) + std::string(value.substr(3, 2)) + std::string(value.substr(6));
  } else {
    digits = std::string(value);
  }
  if (!digits.empty() && (digits.size() != 8 || !AllDigits(digits)))
    return Refused("ERROR :  Fecha invalida, anote nuevamente.");
  return Accepted(std::move(digits));
}

}  // namespace fields
