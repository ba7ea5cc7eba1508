// The short-answer routines: digits for options, codes, counts and dates; one
// letter or a short free code; the yes/no question; and the calendar check.
// None shows an error text: refused keys beep and the caller judges the answer.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

// The answer of the latest NumericEntry. It lives with the caller because an
// immediate Enter in mode 1, and every mode-2 answer, leave the value as it was.
struct EntryAnswer {
  std::string text;
  float value = 0;
};

inline constexpr int kDigitsOnly = 0;
inline constexpr int kDigitsOrEmpty = 1;  // an immediate Enter leaves the field empty
inline constexpr int kLetterFirst = 2;    // the first character may be a letter; no value

// Reads up to `length` digits at (row, column) with the entry cursor; Esc starts
// over. On return answer.text holds exactly `length` characters, zero-filled (a
// letter-first text is filled on the right), except after an immediate Enter in
// mode 1, when it is empty and nothing was written. The cursor is hidden.
void NumericEntry(Console& console, EntryAnswer& answer, int mode, int length, int row, int column);

// Reads `length` (at most 30) printable characters at (row, column); lower-case
// letters become capitals, positions never typed are spaces; Backspace and Left
// step back without erasing, Esc starts over. The cursor is hidden on return.
std::string PositionalEntry(Console& console, int length, int row, int column);

// Writes the prompt (which ends in a bracketed blank) at (row, column) and waits
// for S or N in either case; returns 'S' or 'N'. The answer is shown in the blank
// and the cursor goes back where it was before the call, still visible.
char ConfirmPrompt(Console& console, std::string_view prompt, int row, int column);

// A DDMMAAAA date: day within its month, month 1-12, year 1990 or later,
// February 29 in years divisible by four.
bool DateCheck(std::string_view date);

// The number the leading digits of a text form ("12AB" is 12, "AB" is 0).
long LeadingNumber(std::string_view text);

}  // namespace console
