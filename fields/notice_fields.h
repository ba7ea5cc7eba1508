// The field routines of the notice screens: each writes its frame and hint at the
// place it is given, reads until the value is acceptable, and returns the value as
// it is stored. The caller decides whether to go on to the next field or back to
// the confirmation.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/entry.h"

namespace fields {

// Where a field routine stands and what it shows: its frame at
// (row, frameColumn), its value typed at (row, column), its hint on hintRow
// from hintColumn, its error message on errorRow. An empty frame or hint, or a
// zero column or row, takes the routine's usual one.
struct FieldPlace {
  int row = 0;
  std::string_view frame = {};  // CP437
  int hintColumn = 0;
  std::string_view hint = {};  // CP437
  int errorRow = 0;
  int frameColumn = 43;
  int column = 46;
  int hintRow = 18;
};

// The routines of the fields a notice screen types take this form: each
// writes its frame and hint at its place, reads until the value is acceptable,
// and returns it as it is stored. Those that read a number use `entry`.
using FieldRoutine = std::string (*)(console::Console& console, console::EntryAnswer& entry, const FieldPlace& place);

// 27 characters, padded with spaces. Paternal surname and given name refuse an
// empty value; the maternal surname accepts it (27 spaces).
std::string PaternalSurnameField(console::Console& console, console::EntryAnswer& entry, const FieldPlace& place);
std::string MaternalSurnameField(console::Console& console, console::EntryAnswer& entry, const FieldPlace& place);
std::string GivenNameField(console::Console& console, console::EntryAnswer& entry, const FieldPlace& place);
// The three names joined for the listings, 50 characters: each without its
// trailing spaces, one space between two, cut to 50, padded with spaces.
inline constexpr int kFullNameLength = 50;
std::string FullName(std::string_view paternal, std::string_view maternal, std::string_view given);

// One digit: worker type 1-3, salary type 0-2.
std::string WorkerTypeField(console::Console& console, console::EntryAnswer& entry, const FieldPlace& place);
std::string SalaryTypeField(console::Console& console, console::EntryAnswer& entry, const FieldPlace& place);
// Six digits IIIIDD, above zero.
std::string DailySalaryField(console::Console& console, console::EntryAnswer& entry, const FieldPlace& place);


// Ten digits, or "0" when the operator leaves the notice.
std::string SocialSecurityNumberField(console::Console& console, const FieldPlace& place);
// Asked until the digit typed is the check digit of `socialSecurity`.
std::string CheckDigitField(console::Console& console, console::EntryAnswer& entry, const FieldPlace& place,
                            std::string_view socialSecurity);
// Up to 18 characters; empty when left empty (the record then holds spaces).
std::string PopulationKeyField(console::Console& console, console::EntryAnswer& entry, const FieldPlace& place);
// The ten cells as typed: spaces where nothing was typed.
std::string WorkerKeyField(console::Console& console, console::EntryAnswer& entry, const FieldPlace& place);
// One digit 0-6.
std::string ReducedWeekField(console::Console& console, console::EntryAnswer& entry, const FieldPlace& place);
// Three digits, zero-filled.
std::string UmfField(console::Console& console, console::EntryAnswer& entry, const FieldPlace& place);
// Asked until a date is accepted: ENTER alone takes `commonDate` when it is not
// blank and is asked again (without a message) when it is; a typed date must
// pass `accept`. The label is written again with the frame before each try.
struct DateLabel {
  int column = 0;
  std::string_view text;
};
std::string MovementDateField(console::Console& console, console::EntryAnswer& entry, const FieldPlace& place,
                              DateLabel label, std::string_view commonDate,
                              const std::function<bool(std::string_view)>& accept);

}  // namespace fields
