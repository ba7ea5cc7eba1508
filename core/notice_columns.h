// What a file needs of a program's notice fields, in the rows of the notice
// screen's table: the column that carries a field in an imported table and
// the rule its value passes; the row gives the field's name as the screen
// labels it and where the record keeps it. The import, the check before option 2 writes the diskette file and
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

struct NoticeField;
struct NoticeScreen;

// How an imported cell becomes the value the rule takes.
enum class CellForm {
  kAsTyped,
  kPesos,                 // "85.5" -> "008550"
  kDate,                  // DD/MM/AAAA or DDMMAAAA; empty takes --fecha
  kNumberMaybeWithDigit,  // ten digits, or eleven with the check digit last
};

// A field as a table carries it: the name of its column (the header cell,
// lower case, no accents), the rule its value passes, how a cell becomes the
// value, and whether the column may be missing. A field without a rule has
// no column.
struct FileColumn {
  std::string_view name;
  fields::ValueRule rule = nullptr;
  CellForm form = CellForm::kAsTyped;
  // The column may be missing from the table: every row then takes an empty
  // value (the check digit then comes with the number, as its eleventh digit).
  // A date column may be missing when one date is given for every row.
  bool mayBeLeftOut = false;
};

struct NoticeFault {
  const NoticeField* field = nullptr;  // nullptr: a constant of the record
  std::string message;                   // CP437
  std::string value;                     // the stored bytes
};

// Whether any field of the screen has a column: the program imports tables and
// checks its notices before option 2 writes them.
bool HasFileColumns(const NoticeScreen& screen);

// The first field of `notice` that its rule refuses, or that is not stored as
// the rule would store it, and the constants every notice carries; nothing
// when the notice could have been typed as it stands. The check digit is
// checked against the notice's own number.
std::optional<NoticeFault> FirstFault(const NoticeScreen& screen, const Record& notice, platform::Date today);

}  // namespace core
