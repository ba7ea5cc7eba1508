#include "fields/notice_fields.h"

#include <algorithm>

#include "fields/field_editor.h"

namespace fields {
namespace {

constexpr int kFrameColumn = 43;
constexpr int kFieldColumn = 46;
constexpr size_t kNameLength = 27;

std::string Trimmed(std::string_view text) {
  auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

void WriteFrame(console::Console& console, int row, std::string_view frame) {
  console.MoveCursor(row, kFrameColumn);
  console.WriteLine(frame);
}

void ShowHint(console::Console& console, int column, std::string_view hint) {
  console::ClearRow(console, 18);
  console::ClearRow(console, 19);
  console::ShowMessageInline(console, 18, column, hint);
}

// The normal colour and the beep that announce every entry, again after each error.
std::string EditName(console::Console& console, int row) {
  console.Normal();
  console.Beep();
  console.MoveCursor(row, kFieldColumn);
  return Trimmed(FieldEditor(console, "", static_cast<int>(kNameLength), kAlphabetic));
}

void StartName(console::Console& console, int row) {
  WriteFrame(console, row, ":[" + std::string(29, ' ') + "]");
  ShowHint(console, 15,
           console::Cp437("ANOTAR : 27 Caracteres Alfabéticos ( A a la Z ) a lo Más y Después < ENTER > "));
}

std::string RequiredName(console::Console& console, int row) {
  StartName(console, row);
  for (;;) {
    std::string name = EditName(console, row);
    if (!name.empty()) return Padded(name, kNameLength);
    console::ClearRow(console, 20);
    console::ShowMessage(console, 20, 15, console::Cp437("ERROR :Campo Vacío. Es Necesaria la Captura."));
  }
}

struct CodeField {
  std::string hint;  // CP437
  bool hintLineBreak;
  int lowest, highest;
  std::string_view error;
};

std::string CodeEntry(console::Console& console, console::EntryAnswer& entry, int row, const CodeField& field) {
  WriteFrame(console, row, console::Cp437(":[ ░ ]"));
  console::ClearRow(console, 18);
  console::ClearRow(console, 19);
  if (field.hintLineBreak)
    console::ShowMessage(console, 18, 4, field.hint);
  else
    console::ShowMessageInline(console, 18, 4, field.hint);
  for (;;) {
    console.Normal();
    console.Beep();
    console::NumericEntry(console, entry, console::kDigitsOnly, 1, row, kFieldColumn);
    console::ClearRow(console, 20);
    if (entry.value >= static_cast<float>(field.lowest) && entry.value <= static_cast<float>(field.highest))
      return entry.text;
    console::ShowMessage(console, 20, 9, field.error);
  }
}

}  // namespace

std::string PaternalSurnameField(console::Console& console, int row) { return RequiredName(console, row); }

std::string MaternalSurnameField(console::Console& console, int row) {
  StartName(console, row);
  return Padded(EditName(console, row), kNameLength);
}

std::string GivenNameField(console::Console& console, int row) { return RequiredName(console, row); }

void WriteFullName(char* out, std::string_view paternal, std::string_view maternal, std::string_view given) {
  char* to = out;
  char* const end = out + kFullNameLength;
  std::fill(out, end, ' ');
  for (std::string_view part : {paternal, maternal, given}) {
    const size_t last = part.find_last_not_of(' ');
    const std::string_view kept = last == std::string_view::npos ? std::string_view() : part.substr(0, last + 1);
    to += kept.copy(to, static_cast<size_t>(end - to));
    if (to == end) return;
    ++to;  // the space between two names
    if (to == end) return;
  }
}

std::string BuildFullName(std::string_view paternal, std::string_view maternal, std::string_view given) {
  std::string full(kFullNameLength, ' ');
  WriteFullName(full.data(), paternal, maternal, given);
  return full;
}

std::string WorkerTypeField(console::Console& console, console::EntryAnswer& entry, int row) {
  return CodeEntry(console, entry, row,
                   {console::Cp437(" ANOTAR :  1 Permanente , 2 Eventual , 3 Event. Construcción "), false, 1, 3,
                    "ERROR : El Tipo de Trabajador debe ser 1 o 2 o 3, anote nuevamente."});
}

std::string SalaryTypeField(console::Console& console, console::EntryAnswer& entry, int row) {
  return CodeEntry(console, entry, row,
                   {" ANOTAR :  0 en Salario Fijo , 1 en Salario Variable , 2 en Salario Mixto ", true, 0, 2,
                    "ERROR : El Tipo de Salario debe ser 0 o 1 o 2, anote nuevamente."});
}

std::string DailySalaryField(console::Console& console, int row) {
  WriteFrame(console, row, console::Cp437(":[ ░░░░.░░ ]"));
  ShowHint(console, 7, " Salario Diario :Cuota Diaria que recibe el Trabajador por concepto de");
  for (;;) {
    console::ShowMessage(console, 19, 7, " Sueldo. El Formato de Captura es $9999.99 .");
    console.Normal();
    console.Beep();
    console.MoveCursor(row, kFieldColumn);
    std::string typed = SalaryEditor(console, "", 7);
    auto last = typed.find_last_not_of(' ');
    typed = std::string(6, '0') + typed.substr(0, last == std::string::npos ? 0 : last + 1);
    std::string salary = typed.substr(typed.size() - 6);
    console.MoveCursor(21, 1);
    console.WriteLine(std::string(80, ' '));
    if (console::LeadingNumber(salary) > 0) return salary;
    console::ShowMessage(console, 20, 7, "ERROR : El Salario debe ser mayor de cero, anote nuevamente.");
  }
}

}  // namespace fields
