#include "core/csv_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>

namespace core {
namespace {

constexpr std::string_view kMark = "\xEF\xBB\xBF";

uint8_t Byte(char c) { return static_cast<uint8_t>(c); }

// Well-formed UTF-8 as far as `text` goes: no overlong forms, no
// surrogates, nothing past U+10FFFF. `unfinished` is how many bytes at its
// end begin a character that goes on past it.
bool IsUtf8SoFar(std::string_view text, size_t& unfinished) {
  unfinished = 0;
  size_t i = 0;
  while (i < text.size()) {
    // Plain ASCII, most of any table, eight bytes at a time.
    while (i + 8 <= text.size()) {
      uint64_t eight;
      std::memcpy(&eight, text.data() + i, 8);
      if ((eight & 0x8080808080808080ULL) != 0) break;
      i += 8;
    }
    if (i >= text.size()) break;
    uint8_t b = Byte(text[i]);
    size_t more = 0;
    uint32_t least = 0, code = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      more = 1, least = 0x80, code = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      more = 2, least = 0x800, code = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      more = 3, least = 0x10000, code = b & 0x07;
    } else {
      return false;
    }
    for (size_t k = 1; k <= more; ++k) {
      if (i + k >= text.size()) {
        unfinished = text.size() - i;
        return true;
      }
      uint8_t c = Byte(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      code = (code << 6) | (c & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Windows-1252's 0x80 to 0x9F; 0 where the code page leaves a byte undefined.
constexpr std::array<uint16_t, 32> kHigh1252 = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool Undefined1252(uint8_t b) { return b >= 0x80 && b <= 0x9F && kHigh1252[b - 0x80] == 0; }

void From1252(std::string_view bytes, std::string& text) {
  for (char c : bytes) {
    uint8_t b = Byte(c);
    AppendUtf8(text, b >= 0x80 && b <= 0x9F ? kHigh1252[b - 0x80] : b);
  }
}

// The separator the header line uses most, outside quotes.
char SeparatorOf(std::string_view text) {
  size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  if (semicolons > commas && semicolons >= tabs) return ';';
  if (tabs > commas && tabs > semicolons) return '\t';
  return ',';
}

class Parser {
 public:
  Parser(char separator, const CsvLimits& limits, const CsvRowSink& take, CsvRefusal& refusal)
      : separator_(separator), limits_(limits), take_(take), refusal_(refusal) {
    row_.line = 1;
  }

  size_t Rows() const { return rows_; }

  // The next piece of the text. Every piece but the last ends with a row's
  // line end, so a row never spans two pieces; one that still does is longer
  // than any row the limits allow.
  bool Feed(std::string_view piece, bool last) {
    text_ = piece;
    at_ = 0;
    while (at_ < text_.size()) {
      if (!Cell()) return false;
    }
    if (row_.cells.empty() && cell_.empty()) return true;
    // A last row without its line end still counts.
    if (last) return EndRow();
    return Refuse("una fila de mas de " + std::to_string(MostRowBytes(limits_)) + " caracteres");
  }

 private:
  bool Refuse(std::string message) {
    refusal_ = {line_, std::move(message)};
    return false;
  }

  bool Add(char c) { return Add(std::string_view(&c, 1)); }
  bool Add(std::string_view run) {
    if (cell_.size() + run.size() > limits_.mostCellBytes)
      return Refuse("un campo de mas de " + std::to_string(limits_.mostCellBytes) + " caracteres");
    cell_ += run;
    return true;
  }

  // Where the run of plain characters from at_ ends: at a quote, the
  // separator or a line end.
  size_t PlainEnd() const {
    size_t end = at_;
    while (end < text_.size()) {
      char c = text_[end];
      if (c == separator_ || c == '"' || c == '\n' || c == '\r') break;
      ++end;
    }
    return end;
  }

  bool EndCell() {
    if (row_.cells.size() >= limits_.mostCells)
      return Refuse("una fila de mas de " + std::to_string(limits_.mostCells) + " columnas");
    row_.cells.push_back(std::move(cell_));
    cell_.clear();
    return true;
  }

  bool EndRow() {
    if (!EndCell()) return false;
    bool empty = true;
    for (const std::string& c : row_.cells) empty = empty && c.find_first_not_of(" \t") == std::string::npos;
    if (!empty) {
      if (rows_ >= limits_.mostRows) {
        line_ = row_.line;
        return Refuse("el archivo tiene mas filas de las que caben en un archivo de trabajo (32,767)");
      }
      ++rows_;
      if (!take_(std::move(row_))) return Refuse("");
    }
    // The next row most likely has as many cells: room for them is kept.
    const size_t cells = row_.cells.size();
    row_.cells.clear();
    row_.cells.reserve(cells);
    return true;
  }

  // A line end at at_: LF, CR LF or CR. Returns its length, 0 when there is none.
  size_t LineEnd() const {
    if (text_[at_] == '\n') return 1;
    if (text_[at_] == '\r') return at_ + 1 < text_.size() && text_[at_ + 1] == '\n' ? 2 : 1;
    return 0;
  }

  // One cell and what ends it.
  bool Cell() {
    if (text_[at_] == '"') {
      const int opened = line_;
      ++at_;
      for (;;) {
        if (at_ >= text_.size()) {
          line_ = opened;
          return Refuse("una comilla abierta en la linea " + std::to_string(opened) + " no se cierra");
        }
        if (text_[at_] == '"') {
          if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
            if (!Add('"')) return false;
            at_ += 2;
            continue;
          }
          ++at_;
          break;
        }
        if (size_t end = LineEnd(); end != 0) {
          for (size_t k = 0; k < end; ++k)
            if (!Add(text_[at_ + k])) return false;
          at_ += end;
          ++line_;
          continue;
        }
        size_t end = std::max(PlainEnd(), at_ + (text_[at_] == separator_ ? 1 : 0));
        if (!Add(text_.substr(at_, end - at_))) return false;
        at_ = end;
      }
      if (at_ < text_.size() && text_[at_] != separator_ && LineEnd() == 0)
        return Refuse("texto despues de la comilla que cierra un campo");
    } else {
      size_t end = PlainEnd();
      if (!Add(text_.substr(at_, end - at_))) return false;
      at_ = end;
      if (at_ < text_.size() && text_[at_] == '"') return Refuse("una comilla dentro de un campo sin comillas");
    }
    if (at_ >= text_.size()) return true;  // Run ends the row
    if (text_[at_] == separator_) {
      ++at_;
      if (!EndCell()) return false;
      // A separator at the very end leaves one empty cell after it.
      if (at_ >= text_.size()) return EndRow();
      return true;
    }
    at_ += LineEnd();
    ++line_;
    if (!EndRow()) return false;
    row_.line = line_;
    return true;
  }

  std::string_view text_;
  char separator_;
  const CsvLimits& limits_;
  const CsvRowSink& take_;
  size_t rows_ = 0;
  CsvRefusal& refusal_;
  size_t at_ = 0;
  int line_ = 1;
  CsvRow row_;
  std::string cell_;
};

}  // namespace

namespace {

// What a first reading of the whole file finds, before any row is read.
struct Survey {
  bool mark = false;   // it starts with UTF-8's byte-order mark
  bool blank = true;   // nothing but blanks and line ends
  bool utf8 = true;    // well-formed UTF-8 throughout
  uint64_t zero = kNone, undefined1252 = kNone;  // where the first of each is
  uint64_t size = 0;
  size_t digest = 0;   // of every piece, to tell whether the file changed
  static constexpr uint64_t kNone = ~uint64_t{0};
};

size_t Mixed(size_t digest, std::string_view piece) {
  return digest * 1000003u ^ std::hash<std::string_view>{}(piece) ^ piece.size();
}

// Every piece of the file in order, `pieceBytes` at a time (the first holds
// the byte-order mark whole, where there is one); false when one cannot be
// read.
template <class Take>
bool EachPiece(const CsvSource& source, size_t pieceBytes, Take take) {
  std::string piece;
  for (uint64_t offset = 0;; offset += piece.size()) {
    piece.clear();
    if (!source(offset, offset == 0 ? std::max(pieceBytes, kMark.size()) : pieceBytes, piece)) return false;
    if (piece.empty()) return true;
    if (!take(offset, std::string_view(piece))) return true;
  }
}

bool SurveyOf(const CsvSource& source, size_t pieceBytes, Survey& survey) {
  std::string unfinished;  // a character begun at the end of the last piece
  const bool read = EachPiece(source, pieceBytes, [&](uint64_t offset, std::string_view piece) {
    survey.size += piece.size();
    survey.digest = Mixed(survey.digest, piece);
    if (offset == 0 && piece.substr(0, kMark.size()) == kMark) survey.mark = true;
    std::string_view text = offset == 0 && survey.mark ? piece.substr(kMark.size()) : piece;
    if (survey.blank) survey.blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    if (size_t zero = piece.find('\0'); survey.zero == Survey::kNone && zero != std::string_view::npos)
      survey.zero = offset + zero;
    if (survey.undefined1252 == Survey::kNone)
      for (size_t i = 0; i < piece.size(); ++i)
        if (Byte(piece[i]) >= 0x80 && Undefined1252(Byte(piece[i]))) {
          survey.undefined1252 = offset + i;
          break;
        }
    if (survey.utf8) {
      size_t left = 0;
      if (unfinished.empty()) {
        survey.utf8 = IsUtf8SoFar(text, left);
        unfinished = text.substr(text.size() - left);
      } else {
        unfinished += text;
        survey.utf8 = IsUtf8SoFar(unfinished, left);
        unfinished.erase(0, unfinished.size() - left);
      }
    }
    return true;
  });
  survey.utf8 = survey.utf8 && unfinished.empty();
  return read;
}

// The line the byte at `at` is on, counting LF, CR LF and a lone CR as one.
int LineAt(const CsvSource& source, size_t pieceBytes, uint64_t at) {
  int line = 1;
  bool afterCr = false;
  EachPiece(source, pieceBytes, [&](uint64_t offset, std::string_view piece) {
    for (size_t i = 0; i < piece.size() && offset + i < at; ++i) {
      if (afterCr && piece[i] != '\n') ++line;
      afterCr = piece[i] == '\r';
      line += piece[i] == '\n';
    }
    return offset + piece.size() < at;
  });
  // A CR just before it ended a line of its own: the byte is not an LF.
  return line + (afterCr ? 1 : 0);
}

// Where the text can be cut after a row's line end, outside quotes (`text`
// starts a row); 0 when nowhere. A CR at its very end is no cut: an LF may
// come after it.
size_t RowsEnd(std::string_view text) {
  size_t quotes = static_cast<size_t>(std::count(text.begin(), text.end(), '"'));
  size_t end = text.size();
  while (end > 0) {
    size_t at = text.find_last_of("\r\n", end - 1);
    if (at == std::string_view::npos) return 0;
    quotes -= static_cast<size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(at),
                                             text.begin() + static_cast<std::ptrdiff_t>(end), '"'));
    const bool open = at + 1 == text.size() && text[at] == '\r';
    if (quotes % 2 == 0 && !open) return at + 1;
    end = at;
  }
  return 0;
}

}  // namespace

size_t MostRowBytes(const CsvLimits& limits) {
  // Every cell quoted, every byte a doubled quote, and its separator.
  return limits.mostCells * (2 * limits.mostCellBytes + 3);
}

bool ReadCsvRows(const CsvSource& source, CsvRefusal& refusal, const CsvLimits& limits, CsvFormat& format,
                 const CsvRowSink& take, size_t pieceBytes) {
  refusal = {};
  format = {};
  pieceBytes = std::max<size_t>(pieceBytes, 1);
  Survey survey;
  if (!SurveyOf(source, pieceBytes, survey)) {
    refusal = {0, "no se pudo leer"};
    return false;
  }
  if (survey.mark) format.encoding = CsvEncoding::kUtf8WithMark;
  if (survey.blank) {
    refusal = {0, "el archivo esta vacio"};
    return false;
  }
  if (survey.zero != Survey::kNone) {
    refusal = {LineAt(source, pieceBytes, survey.zero), "un byte nulo: no es un archivo de texto"};
    return false;
  }
  if (!survey.utf8) {
    if (survey.mark) {
      refusal = {0, "el archivo dice ser UTF-8 pero no lo es"};
      return false;
    }
    format.encoding = CsvEncoding::kWindows1252;
    if (survey.undefined1252 != Survey::kNone) {
      refusal = {LineAt(source, pieceBytes, survey.undefined1252),
                 "el archivo no es UTF-8 ni Windows-1252 (un byte sin letra que le corresponda)"};
      return false;
    }
  }
  // The rows, a piece at a time: only whole rows go to the parser, and what
  // is left of a piece waits for the next.
  std::optional<Parser> parser;
  std::string text;  // UTF-8, from a row's start
  uint64_t size = 0;
  size_t digest = 0;
  bool parsed = true;
  auto parse = [&](bool last) {
    size_t end = last ? text.size() : RowsEnd(text);
    // A stretch longer than any row with no row's end in it goes to the
    // parser all the same, which refuses it.
    if (end == 0 && text.size() > MostRowBytes(limits)) end = text.size();
    if (end == 0) return true;
    // The header line is whole in the first text parsed, or longer than any
    // row may be: its separator is told from as much of it as a row may hold.
    if (!parser) {
      format.separator = SeparatorOf(std::string_view(text).substr(0, MostRowBytes(limits)));
      parser.emplace(format.separator, limits, take, refusal);
    }
    const bool fed = parser->Feed(std::string_view(text).substr(0, end), last);
    text.erase(0, end);
    return fed;
  };
  const bool read = EachPiece(source, pieceBytes, [&](uint64_t offset, std::string_view piece) {
    size += piece.size();
    digest = Mixed(digest, piece);
    if (offset == 0 && survey.mark) piece.remove_prefix(kMark.size());
    if (format.encoding == CsvEncoding::kWindows1252)
      From1252(piece, text);
    else
      text += piece;
    parsed = parse(false);
    return parsed;
  });
  if (!parsed) return false;
  if (!read || size != survey.size || digest != survey.digest) {
    refusal = {0, "el archivo cambio mientras se leia"};
    return false;
  }
  if (!parse(true)) return false;
  if (!parser || parser->Rows() == 0) {
    refusal = {0, "el archivo esta vacio"};
    return false;
  }
  return true;
}

bool ReadCsvRows(std::string_view bytes, CsvRefusal& refusal, const CsvLimits& limits, CsvFormat& format,
                 const CsvRowSink& take, size_t pieceBytes) {
  const CsvSource source = [bytes](uint64_t offset, size_t room, std::string& piece) {
    if (offset < bytes.size()) piece.append(bytes.substr(static_cast<size_t>(offset), room));
    return true;
  };
  return ReadCsvRows(source, refusal, limits, format, take, pieceBytes);
}

std::optional<CsvTable> ReadCsv(std::string_view bytes, CsvRefusal& refusal, const CsvLimits& limits) {
  CsvTable table;
  CsvFormat format;
  if (!ReadCsvRows(bytes, refusal, limits, format, [&](CsvRow&& row) {
        table.rows.push_back(std::move(row));
        return true;
      }))
    return std::nullopt;
  table.encoding = format.encoding;
  table.separator = format.separator;
  return table;
}

std::string ColumnKey(std::string_view cell) {
  static const struct {
    std::string_view from;
    char to;
  } kAccents[] = {{"\xC3\xA1", 'a'}, {"\xC3\xA9", 'e'}, {"\xC3\xAD", 'i'}, {"\xC3\xB3", 'o'}, {"\xC3\xBA", 'u'},
                  {"\xC3\xBC", 'u'}, {"\xC3\x81", 'a'}, {"\xC3\x89", 'e'}, {"\xC3\x8D", 'i'}, {"\xC3\x93", 'o'},
                  {"\xC3\x9A", 'u'}, {"\xC3\x9C", 'u'}, {"\xC3\xB1", 'n'}, {"\xC3\x91", 'n'}};
  size_t first = cell.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  cell = cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
  std::string key;
  for (size_t i = 0; i < cell.size();) {
    bool replaced = false;
    for (const auto& a : kAccents)
      if (cell.substr(i, a.from.size()) == a.from) {
        key += a.to;
        i += a.from.size();
        replaced = true;
        break;
      }
    if (replaced) continue;
    char c = cell[i++];
    key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

}  // namespace core
