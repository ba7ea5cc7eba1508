// A table as a spreadsheet or a payroll program saves it as CSV: cells
// separated by commas, semicolons or tabs (whichever the header line uses),
// quoted cells with doubled quotes (a quoted cell may hold the separator and
// line ends), rows ended by CR LF, LF or CR; UTF-8 with or without its
// byte-order mark, or Windows-1252 as a Spanish Excel saves it. The two
// encodings are told apart by the bytes themselves: a file that is valid
// UTF-8 throughout is read as UTF-8 (Windows-1252 text with accents almost
// never is), any other as Windows-1252.
//
// The reader is small and strict rather than forgiving: a file it cannot read
// exactly is refused with the line where reading stopped, and nothing of it
// is used. Its limits keep a hostile file from taking the memory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

enum class CsvEncoding { kUtf8, kUtf8WithMark, kWindows1252 };

struct CsvRow {
  int line = 0;  // the line the row starts on, from 1
  // Each cell as UTF-8 text (Windows-1252 is converted).
  std::vector<std::string> cells;
};

struct CsvLimits {
  size_t mostRows = 32767 + 1;  // the header and as many rows as a work file holds
  size_t mostCellBytes = 1000;
  size_t mostCells = 64;
};

struct CsvTable {
  CsvEncoding encoding = CsvEncoding::kUtf8;
  char separator = ',';
  std::vector<CsvRow> rows;  // the header first; rows of empty cells left out
};

struct CsvRefusal {
  int line = 0;         // 0: the file as a whole
  std::string message;  // Spanish, UTF-8, one line
};

struct CsvFormat {
  CsvEncoding encoding = CsvEncoding::kUtf8;
  char separator = ',';
};

// Takes each row as it is read, the header first; false stops the reading
// (ReadCsvRows then returns false with an empty refusal message).
using CsvRowSink = std::function<bool(CsvRow&&)>;

// The file's bytes from `offset` on: at most `room` of them appended to
// `piece`, none at its end. False when they cannot be read.
using CsvSource = std::function<bool(uint64_t offset, size_t room, std::string& piece)>;

constexpr size_t kCsvPieceBytes = 64 * 1024;

// The longest row the limits let through, in bytes of the file.
size_t MostRowBytes(const CsvLimits& limits);

// The rows one at a time, so that a large table is never held whole; false,
// with `refusal` set, when the file cannot be read (rows already taken were
// read before the fault was met). The file is read twice, `pieceBytes` at a
// time: once to tell its encoding, once for the rows; a file that changed in
// between is refused.
bool ReadCsvRows(const CsvSource& source, CsvRefusal& refusal, const CsvLimits& limits, CsvFormat& format,
                 const CsvRowSink& take, size_t pieceBytes = kCsvPieceBytes);
bool ReadCsvRows(std::string_view bytes, CsvRefusal& refusal, const CsvLimits& limits, CsvFormat& format,
                 const CsvRowSink& take, size_t pieceBytes = kCsvPieceBytes);

// The table, or why it cannot be read; `refusal` is set exactly when the
// answer is nullopt.
std::optional<CsvTable> ReadCsv(std::string_view bytes, CsvRefusal& refusal, const CsvLimits& limits = {});

// A header cell as a name to look up: without surrounding blanks, lower case,
// accents off ("Clave_Población" is "clave_poblacion").
std::string ColumnKey(std::string_view cell);

}  // namespace core
