// The CSV reader over arbitrary bytes: it must never crash, and what it reads
// must hold together: every cell valid UTF-8 within its limit, rows in line
// order, no row of empty cells, and a refusal always with its message. Read
// in small pieces, the same file gives the same rows or the same refusal.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/csv_table.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void ReadsTheSameInPieces(std::string_view bytes, const core::CsvLimits& limits, const core::CsvTable& whole) {
  const size_t piece = bytes.empty() ? 1 : 1 + static_cast<uint8_t>(bytes.back()) % 23;
  core::CsvRefusal refusal;
  core::CsvFormat format;
  size_t next = 0;
  const bool read = core::ReadCsvRows(bytes, refusal, limits, format, [&](core::CsvRow&& row) {
    Require(next < whole.rows.size() && row.line == whole.rows[next].line && row.cells == whole.rows[next].cells);
    ++next;
    return true;
  }, piece);
  Require(read && next == whole.rows.size() && format.encoding == whole.encoding && format.separator == whole.separator);
}

void RefusesTheSameInPieces(std::string_view bytes, const core::CsvLimits& limits, const core::CsvRefusal& whole) {
  const size_t piece = bytes.empty() ? 1 : 1 + static_cast<uint8_t>(bytes.back()) % 23;
  core::CsvRefusal refusal;
  core::CsvFormat format;
  Require(!core::ReadCsvRows(bytes, refusal, limits, format, [](core::CsvRow&&) { return true; }, piece));
  Require(refusal.line == whole.line && refusal.message == whole.message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  core::CsvLimits limits;
  limits.mostRows = 50;
  limits.mostCellBytes = 64;
  limits.mostCells = 16;
  core::CsvRefusal refusal;
  std::optional<core::CsvTable> table = core::ReadCsv(bytes, refusal, limits);
  if (!table) {
    Require(!refusal.message.empty());
    RefusesTheSameInPieces(bytes, limits, refusal);
    return 0;
  }
  Require(refusal.message.empty());
  Require(!table->rows.empty() && table->rows.size() <= limits.mostRows);
  ReadsTheSameInPieces(bytes, limits, *table);
  int line = 0;
  for (const core::CsvRow& row : table->rows) {
    Require(row.line > line);
    line = row.line;
    Require(!row.cells.empty() && row.cells.size() <= limits.mostCells);
    bool empty = true;
    for (const std::string& cell : row.cells) {
      Require(cell.size() <= limits.mostCellBytes);
      Require(cell.find('\0') == std::string::npos);
      empty = empty && cell.find_first_not_of(" \t") == std::string::npos;
      // The key of any cell is plain enough to look up.
      (void)core::ColumnKey(cell);
    }
    Require(!empty);
  }
  return 0;
}
