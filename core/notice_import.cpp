#include "core/notice_import.h"

#include <algorithm>

#include "core/notice_columns.h"
#include "core/notice_screen.h"
#include "platform/cp437.h"

namespace core {
namespace {

constexpr char kRefusedByte = 0x7F;

// The next code point of UTF-8 text (the reader has checked it is well formed).
char32_t NextCodePoint(std::string_view text, size_t& i) {
  auto b = static_cast<uint8_t>(text[i++]);
  if (b < 0x80) return b;
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  char32_t code = b & (0x3F >> more);
  for (int k = 0; k < more && i < text.size(); ++k) code = (code << 6) | (static_cast<uint8_t>(text[i++]) & 0x3F);
  return code;
}

std::string_view Trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A screen message as a report line says it: UTF-8, without the leading
// blanks that place it on its row.
std::string Utf8(std::string_view cp437) {
  std::string text = ReportText(cp437);
  return text.substr(std::min(text.size(), text.find_first_not_of(' ')));
}

}  // namespace

std::string ReportText(std::string_view cp437) {
  std::string text;
  for (char c : cp437) platform::AppendGlyphUtf8(text, static_cast<uint8_t>(c));
  return text;
}

std::string TypedForm(std::string_view utf8) {
  static const struct {
    char32_t from;
    char to;
  } kPlain[] = {{U'Á', 'A'}, {U'É', 'E'}, {U'Í', 'I'}, {U'Ó', 'O'}, {U'Ú', 'U'}, {U'Ü', 'U'},
                {U'á', 'a'}, {U'é', 'e'}, {U'í', 'i'}, {U'ó', 'o'}, {U'ú', 'u'}, {U'ü', 'u'}};
  // Most cells are plain ASCII, taken as they are.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; }))
    return std::string(utf8);
  std::string typed;
  typed.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t code = NextCodePoint(utf8, i);
    char byte = kRefusedByte;
    if (code < 0x80) {
      byte = static_cast<char>(code);
    } else if (code == U'Ñ') {
      byte = static_cast<char>(0xA5);
    } else if (code == U'ñ') {
      byte = static_cast<char>(0xA4);
    } else {
      for (const auto& p : kPlain)
        if (p.from == code) byte = p.to;
    }
    typed += byte;
  }
  return typed;
}

std::string ExpectedColumns(const NoticeScreen& screen) {
  std::string names;
  for (const NoticeField& f : screen.fields)
    if (f.file.rule != nullptr) names += (names.empty() ? "" : ", ") + std::string(f.file.name);
  return names;
}

ImportPlanner::ImportPlanner(const NoticeScreen& screen, const ImportInputs& inputs, NoticeSink take)
    : screen_(screen), inputs_(inputs), take_(std::move(take)) {}

bool ImportPlanner::Header(const CsvRow& header) {
  headerCells_ = header.cells.size();
  const std::string expected = " (se esperan: " + ExpectedColumns(screen_) + ")";
  cellOf_.assign(screen_.fields.table().size(), -1);
  for (size_t cell = 0; cell < header.cells.size(); ++cell) {
    const std::string key = ColumnKey(header.cells[cell]);
    size_t found = screen_.fields.table().size();
    for (size_t c = 0; c < screen_.fields.table().size(); ++c)
      if (screen_.fields.table()[c].file.rule != nullptr && screen_.fields.table()[c].file.name == key) found = c;
    if (found == screen_.fields.table().size()) {
      plan_.tableRefusal = "columna desconocida '" + header.cells[cell] + "'" + expected;
      return false;
    }
    if (cellOf_[found] >= 0) {
      plan_.tableRefusal = "la columna '" + key + "' esta dos veces" + expected;
      return false;
    }
    cellOf_[found] = static_cast<int>(cell);
  }
  for (size_t c = 0; c < screen_.fields.table().size(); ++c)
    if (const FileColumn& file = screen_.fields.table()[c].file;
        file.rule != nullptr && cellOf_[c] < 0 && !file.mayBeLeftOut &&
        !(file.form == CellForm::kDate && !inputs_.commonDate.empty())) {
      plan_.tableRefusal = "falta la columna '" + std::string(file.name) + "'" + expected;
      return false;
    }
  return true;
}

void ImportPlanner::Row(const CsvRow& row) {
  ++plan_.rows;
  if (row.cells.size() != headerCells_) {
    plan_.refused.push_back({row.line, "", "",
                             "la fila tiene " + std::to_string(row.cells.size()) + " campos y el encabezado " +
                                 std::to_string(headerCells_)});
    return;
  }
  Record notice;
  for (const NoticeConstant& constant : screen_.constants)
    notice.Set(constant.at.offset, constant.at.length, constant.text);
  fields::RuleContext context{.today = inputs_.today, .commonDate = inputs_.commonDate};
  std::string number;
  std::string digitFromNumber;
  size_t digitColumn = screen_.fields.table().size();  // the column the number's eleventh digit fills
  bool rowRefused = false, numberRefused = false;
  for (size_t c = 0; c < screen_.fields.table().size(); ++c) {
    const NoticeField& field = screen_.fields.table()[c];
    const FileColumn& column = field.file;
    if (column.rule == nullptr) continue;
    static const std::string kLeftOut;
    const std::string& cell = cellOf_[c] >= 0 ? row.cells[static_cast<size_t>(cellOf_[c])] : kLeftOut;
    std::string value = TypedForm(Trimmed(cell));
    auto refuse = [&](const std::string& cp437) {
      plan_.refused.push_back({row.line, std::string(column.name), cell, Utf8(cp437)});
      rowRefused = true;
    };
    // Eleven digits carry the check digit last, when its own cell is left
    // out or empty.
    if (column.form == CellForm::kNumberMaybeWithDigit && value.size() == 11 && c + 1 < cellOf_.size() &&
        (cellOf_[c + 1] < 0 || Trimmed(row.cells[static_cast<size_t>(cellOf_[c + 1])]).empty())) {
      digitFromNumber = value.substr(10);
      value.resize(10);
      digitColumn = c + 1;
    }
    if (c == digitColumn && value.empty()) value = digitFromNumber;
    // A refused number makes its check digit wrong too: the number alone is named.
    if (column.rule == fields::SocialSecurityCheckDigitRule && numberRefused) continue;
    if (column.form == CellForm::kPesos) {
      fields::Verdict amount = fields::SalaryInPesos(value);
      if (!amount) {
        refuse(amount.message);
        continue;
      }
      value = amount.stored;
    } else if (column.form == CellForm::kDate) {
      fields::Verdict date = fields::DateDigits(value);
      if (!date) {
        refuse(date.message);
        continue;
      }
      value = date.stored;
      if (value.empty() && inputs_.commonDate.empty()) {
        refuse("ERROR : Falta la Fecha de Movimiento (o --fecha DDMMAAAA para todas las filas).");
        continue;
      }
    }
    context.socialSecurity = number;
    fields::Verdict verdict = column.rule(value, context);
    if (!verdict) {
      refuse(verdict.message);
      numberRefused = numberRefused || column.rule == fields::SocialSecurityNumberRule;
      continue;
    }
    notice.Set(field.stored, verdict.stored);
    if (column.rule == fields::SocialSecurityNumberRule) number = verdict.stored;
  }
  if (rowRefused) return;
  const std::string nss(screen_.fields.table().front().file.name);
  const uint64_t key = std::stoull(number);
  if (auto [at, fresh] = seen_.emplace(key, row.line); !fresh) {
    plan_.refused.push_back(
        {row.line, nss, number,
         "el mismo numero de seguridad social que la linea " + std::to_string(at->second) + " (importado dos veces?)"});
    return;
  }
  if (inputs_.liveNumbers.count(key) != 0) {
    plan_.refused.push_back({row.line, nss, number,
                             "ese numero de seguridad social ya tiene un aviso en el "
                             "archivo de trabajo (importado dos veces?)"});
    return;
  }
  // Every field holds what its rule stores, and a rule takes what it stores
  // as it stands: the notice is one option 2 will write. Once a row is
  // refused nothing will be written, and no notice is handed on.
  if (plan_.refused.empty()) {
    ++plan_.notices;
    if (take_) take_(notice);
  }
}

ImportPlan ImportPlanner::Finish() {
  if (!plan_.refused.empty()) plan_.notices = 0;
  return std::move(plan_);
}

}  // namespace core
