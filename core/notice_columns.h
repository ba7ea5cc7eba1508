// What a file needs of a program's notice fields, beside the screen's table:
// the column that carries a field in an imported table, the field's name as
// the screen labels it, where the record keeps it and the rule its value
// passes. The import, the check before option 2 writes the diskette file and
// the diskette-file checker all walk the same rows, so no program has checking
// code of its own.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/notice_lines.h"
#include "core/records.h"
#include "fields/value_rules.h"

namespace core {

struct NoticeScreen;

// How an imported cell becomes the value the rule takes.
enum class CellForm {
  kAsTyped,
  kPesos,                 // "85.5" -> "008550"
  kDate,                  // DD/MM/AAAA or DDMMAAAA; empty takes --fecha
  kNumberMaybeWithDigit,  // ten digits, or eleven with the check digit last
};

struct NoticeColumn {
  std::string_view name;   // the header cell, lower case, no accents
  std::string_view field;  // the screen's label
  RecordSpan stored;
  fields::ValueRule rule = nullptr;
  CellForm form = CellForm::kAsTyped;
  // The column may be missing from the table: every row then takes an empty
  // value (the check digit then comes with the number, as its eleventh digit).
  // A date column may be missing when one date is given for every row.
  bool mayBeLeftOut = false;
};

struct NoticeFault {
  const NoticeColumn* column = nullptr;  // nullptr: a constant of the record
  std::string message;                   // CP437
  std::string value;                     // the stored bytes
};

// The first field of `notice` that its rule refuses, or that is not stored as
// the rule would store it, and the constants every notice carries; nothing
// when the notice could have been typed as it stands. The check digit is
// checked against the notice's own number.
std::optional<NoticeFault> FirstFault(const NoticeScreen& screen, const Record& notice, platform::Date today);

}  // namespace core
