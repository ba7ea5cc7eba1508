// A payroll's table of notices held to the checks a typed notice passes:
// each row becomes a notice of the program's record, through the rules of the
// program's columns, with the employer header's date rules and today's date.
// Nothing is written here; the caller appends the notices only when no row
// was refused.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <string_view>
#include <vector>

#include "core/csv_table.h"
#include "core/records.h"
#include "platform/machine.h"

namespace core {

struct NoticeScreen;

struct RowRefusal {
  int line = 0;         // of the CSV file
  std::string column;   // the column's name, empty for the row as a whole
  std::string value;    // the cell as the file has it, UTF-8 (control bytes and all)
  std::string message;  // UTF-8
};

struct ImportPlan {
  // Set when the table cannot be taken at all (its header): no row is read.
  std::string tableRefusal;     // UTF-8
  // The notices the rows make, when every row passed.
  int notices = 0;
  int Notices() const { return notices; }
  std::vector<RowRefusal> refused;
  int rows = 0;  // rows read, the header not counted
};

struct ImportInputs {
  platform::Date today{};
  std::string commonDate;  // DDMMAAAA from --fecha, or empty: for rows without a date
  // The social security numbers of the work file's live notices.
  std::unordered_set<uint64_t> liveNumbers;
};

// The expected column names of the program, in the order a row is read.
std::string ExpectedColumns(const NoticeScreen& screen);

// Each notice a row makes, in file order, while no row has been refused.
using NoticeSink = std::function<void(const Record&)>;

// The plan made a row at a time, so that the table is never held whole: the
// header first (false, with plan.tableRefusal, when the table cannot be
// taken), then each row. The notices are not kept: a first reading counts
// them, a second one over the same table hands them to `take`.
class ImportPlanner {
 public:
  ImportPlanner(const NoticeScreen& screen, const ImportInputs& inputs, NoticeSink take = {});
  bool Header(const CsvRow& header);
  void Row(const CsvRow& row);
  const ImportPlan& Plan() const { return plan_; }
  ImportPlan Finish();

 private:
  const NoticeScreen& screen_;
  const ImportInputs& inputs_;
  ImportPlan plan_;
  NoticeSink take_;
  std::vector<int> cellOf_;  // the cell each column takes; -1 for one left out
  size_t headerCells_ = 0;
  std::unordered_map<uint64_t, int> seen_;  // social security number -> the line that has it
};

// CP437 text (a screen's message, a stored field) as UTF-8 for a report, each
// byte as the screen shows it: control bytes come out as their glyphs.
std::string ReportText(std::string_view cp437);

// A cell as the screens' keys would have typed it: CP437, "Ñ" and "ñ" as
// themselves, an accented vowel as its plain letter; any other character
// becomes a byte every field refuses.
std::string TypedForm(std::string_view utf8);

}  // namespace core
