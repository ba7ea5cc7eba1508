// The rules a field holds a finished value to, apart from the keys that type
// it: the screens call them when the operator presses Enter, and every value
// that comes from a file (an imported row, a stored notice about to be written
// to the diskette, a diskette line being checked) passes the same ones, so a
// screen and a file can never disagree. Values are CP437 bytes.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine.h"

namespace fields {

// A rule's answer: accepted, with the bytes as the record stores them (padded
// to the field's width), or refused, with the message the screen shows for
// that case (CP437, as written on the message row, leading spaces included).
struct Verdict {
  bool accepted = false;
  std::string stored;
  std::string message;
  explicit operator bool() const { return accepted; }
};

// What a rule may need besides the value: today (movement dates), the
// capture's common date (an empty movement date takes it) and the notice's
// social security number (its check digit).
struct RuleContext {
  platform::Date today{};
  std::string_view commonDate = {};
  std::string_view socialSecurity = {};
};

using ValueRule = Verdict (*)(std::string_view value, const RuleContext& context);

// Messages of cases a keyboard cannot reach (a key the field refuses with a
// beep, a value longer than its frame); a file can.
std::string RefusedCharacterMessage();
std::string TooLongMessage();
std::string EmptyFieldMessage();  // the names' "Campo Vacío" message

// Notice fields. Each takes the value as typed or as stored (trailing spaces
// of a stored field are its padding).
Verdict SocialSecurityNumberRule(std::string_view value, const RuleContext& = {});
Verdict SocialSecurityCheckDigitRule(std::string_view value, const RuleContext& context);
// Empty: 18 spaces. Lower case is taken as upper case.
Verdict PopulationKeyRule(std::string_view value, const RuleContext& = {});
// Letters, "Ñ" or "ñ" (stored as "&", as is "&" itself) and spaces; lower case
// taken as upper case, blanks at the ends dropped and runs of spaces collapsed,
// as the editor does; 27 wide.
Verdict RequiredNameRule(std::string_view value, const RuleContext& = {});
Verdict OptionalNameRule(std::string_view value, const RuleContext& = {});
// Up to ten printable characters, lower case taken as upper case.
Verdict WorkerKeyRule(std::string_view value, const RuleContext& = {});
// Six digits IIIIDD, above zero.
Verdict DailySalaryRule(std::string_view value, const RuleContext& = {});
// One digit each: 1-3, 0-2 (empty is 0, as ENTER on the screen), 0-6, 1-6.
Verdict WorkerTypeRule(std::string_view value, const RuleContext& = {});
Verdict SalaryTypeRule(std::string_view value, const RuleContext& = {});
Verdict ReducedWeekRule(std::string_view value, const RuleContext& = {});
Verdict TerminationCauseRule(std::string_view value, const RuleContext& = {});
// Up to three digits, zero-filled.
Verdict UmfRule(std::string_view value, const RuleContext& = {});
// DDMMAAAA, a date of 1990 or later whose YYYYMMDD number is at most today's
// plus 5; empty takes the common date when there is one.
Verdict MovementDateRule(std::string_view value, const RuleContext& context);
bool MovementDateAccepted(std::string_view date, platform::Date today);

// Employer header fields.
// A letter or a digit, then nine digits; not all zeros (the screen's escape).
Verdict RegistrationRule(std::string_view value, const RuleContext& = {});
// `context.socialSecurity` carries the registration number here.
Verdict RegistrationCheckDigitRule(std::string_view value, const RuleContext& context);
// Letters, digits, "-", ",", ".", spaces, "Ñ" and "ñ" (as "&"); 30 wide.
Verdict EmployerNameRule(std::string_view value, const RuleContext& = {});
// The six characters NN-GGG, or the two parts joined (NNGGG).
Verdict GuideNumberRule(std::string_view value, const RuleContext& = {});

// An amount in pesos as a payroll writes it ("85", "85.5", "1234.56", or with
// a decimal comma "85,50") into the six digits IIIIDD; not checked above zero
// (DailySalaryRule does that).
Verdict SalaryInPesos(std::string_view value);
// DDMMAAAA or DD/MM/AAAA into DDMMAAAA; not checked as a date.
Verdict DateDigits(std::string_view value);

}  // namespace fields
