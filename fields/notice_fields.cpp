#include "fields/notice_fields.h"

#include <algorithm>

#include "console/text.h"
#include "fields/field_editor.h"
#include "fields/value_rules.h"

namespace fields {
namespace {

constexpr int kFrameColumn = 43;
// Three columns right of the frame, past the colon, the bracket and one blank; the frame texts
// depend on this distance.
constexpr int kFieldColumn = 46;
// Both the limit while typing and the fixed width of the returned names.
constexpr size_t kNameLength = 27;

using console::Trimmed;

// Also cuts a text that is longer than the width.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// The frame covers the field's own cells too, so it has to be drawn before anything is typed
// there.
void WriteFrame(console::Console& console, int row, std::string_view frame) {
  console.MoveCursor(row, kFrameColumn);
  console.WriteLine(frame);
}

// Both rows are cleared even for a hint of one line, so that a second line from the field before
// does not remain. Row 20, used for errors, is left alone.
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
  // The 29 blanks are the 27 of the name and one on each side. The right one takes the cell that
  // the editor wipes behind a full name, which keeps the bracket.
  WriteFrame(console, row, ":[" + std::string(29, ' ') + "]");
  ShowHint(console, 15,
           console::Cp437("ANOTAR : 27 Caracteres Alfabéticos ( A a la Z ) a lo Más y Después < ENTER > "));
}

std::string RequiredName(console::Console& console, int row) {
  StartName(console, row);
  for (;;) {
    Verdict name = RequiredNameRule(EditName(console, row));
    if (name) return name.stored;
    console::ClearRow(console, 20);
    console::ShowMessage(console, 20, 15, name.message);
  }
}

struct CodeField {
  std::string hint;  // CP437
  bool hintLineBreak;
  ValueRule rule;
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
    Verdict code = field.rule(entry.text, {});
    if (code) return code.stored;
    console::ShowMessage(console, 20, 9, code.message);
  }
}

}  // namespace

std::string PaternalSurnameField(console::Console& console, console::EntryAnswer&, const FieldPlace& place) {
  return RequiredName(console, place.row);
}

std::string MaternalSurnameField(console::Console& console, console::EntryAnswer&, const FieldPlace& place) {
  StartName(console, place.row);
  return OptionalNameRule(EditName(console, place.row)).stored;
}

std::string GivenNameField(console::Console& console, console::EntryAnswer&, const FieldPlace& place) {
  return RequiredName(console, place.row);
}

std::string FullName(std::string_view paternal, std::string_view maternal, std::string_view given) {
  std::string full;
  for (std::string_view part : {paternal, maternal, given}) full += console::TrimmedRight(part) + ' ';
  return Padded(std::move(full), kFullNameLength);
}

std::string WorkerTypeField(console::Console& console, console::EntryAnswer& entry, const FieldPlace& place) {
  return CodeEntry(console, entry, place.row,
                   {console::Cp437(" ANOTAR :  1 Permanente , 2 Eventual , 3 Event. Construcción "), false, WorkerTypeRule});
}

std::string SalaryTypeField(console::Console& console, console::EntryAnswer& entry, const FieldPlace& place) {
  return CodeEntry(console, entry, place.row,
                   {" ANOTAR :  0 en Salario Fijo , 1 en Salario Variable , 2 en Salario Mixto ", true, SalaryTypeRule});
}

std::string DailySalaryField(console::Console& console, console::EntryAnswer&, const FieldPlace& place) {
  const int row = place.row;
  WriteFrame(console, row, console::Cp437(":[ ░░░░.░░ ]"));
  ShowHint(console, 7, " Salario Diario :Cuota Diaria que recibe el Trabajador por concepto de");
  for (;;) {
    console::ShowMessage(console, 19, 7, " Sueldo. El Formato de Captura es $9999.99 .");
    console.Normal();
    console.Beep();
    console.MoveCursor(row, kFieldColumn);
    std::string typed = SalaryEditor(console, "", 7);
    typed = std::string(6, '0') + console::TrimmedRight(typed);
    std::string salary = typed.substr(typed.size() - 6);
    console.MoveCursor(21, 1);
    console.WriteLine(std::string(80, ' '));
    Verdict checked = DailySalaryRule(salary);
    if (checked) return checked.stored;
    console::ShowMessage(console, 20, 7, checked.message);
  }
}

}  // namespace fields

namespace fields {
namespace {

// The place with the routine's usual frame, hint and error row where it gives none.
struct Placed {
  // An empty text or a 0 means that the place gives none and the routine's own value is used.
  // Those defaults are converted to CP437 here, while the place's texts are copied as they are and
  // must already be in it. In the initialisers hintColumn, hint and errorRow mean the parameters,
  // which hide the members.
  Placed(const FieldPlace& place, std::string_view frame, int hintColumn, std::string_view hint, int errorRow)
      : row(place.row),
        frameColumn(place.frameColumn),
        column(place.column),
        frame(place.frame.empty() ? console::Cp437(frame) : std::string(place.frame)),
        hintColumn(place.hintColumn != 0 ? place.hintColumn : hintColumn),
        hint(place.hint.empty() ? console::Cp437(hint) : std::string(place.hint)),
        errorRow(place.errorRow != 0 ? place.errorRow : errorRow),
        hintRow(place.hintRow) {}
  int row, frameColumn, column;
  std::string frame;
  int hintColumn;
  std::string hint;
  int errorRow;
  // Has no default, so the place has to set it wherever DrawHint is used.
  int hintRow;
};

void DrawFrame(console::Console& con, const Placed& p) {
  con.MoveCursor(p.row, p.frameColumn);
  con.WriteLine(p.frame);
}

// The hint's row cleared, the hint highlighted.
void DrawHint(console::Console& con, const Placed& p) {
  console::ClearRow(con, p.hintRow);
  console::ShowMessage(con, p.hintRow, p.hintColumn, p.hint);
}

}  // namespace

// Returns ten digits or "0", the way to the menu that the second hint line offers, so the caller
// has to tell them apart. The error row is 0 because the editor writes its own messages.
std::string SocialSecurityNumberField(console::Console& con, const FieldPlace& place) {
  const Placed p(place, ":[ ░░░░░░░░░░ ]", 2, "ANOTAR : Número de Seguridad Social asignado por el ZEVO,  ", 0);
  DrawFrame(con, p);
  DrawHint(con, p);
  console::ShowMessage(con, 19, 1, "          0 para MENU DE OPCIONES ");
  con.Beep();
  con.MoveCursor(p.row, p.column);
  return SocialSecurityNumberEditor(con, "", 10);
}

std::string CheckDigitField(console::Console& con, console::EntryAnswer& entry, const FieldPlace& place,
                            std::string_view socialSecurity) {
  const Placed p(place, ":[ ░ ]", 18, " Capture el Digito Verificador ", 19);
  DrawFrame(con, p);
  DrawHint(con, p);
  for (;;) {
    con.Beep();
    console::NumericEntry(con, entry, console::kDigitsOnly, 1, p.row, p.column);
    console::ClearRow(con, 19);
    Verdict digit = SocialSecurityCheckDigitRule(entry.text, {.socialSecurity = socialSecurity});
    if (digit) return digit.stored;
    console::ShowMessage(con, p.errorRow, 6, digit.message);
  }
}

std::string PopulationKeyField(console::Console& con, console::EntryAnswer&, const FieldPlace& place) {
  const Placed p(place, ":[ ░░░░░░░░░░░░░░░░░░ ]", 3, "    ANOTAR : Si no Conoce la Clave Unica , Teclear < ENTER >.",
                 0);
  DrawFrame(con, p);
  console::ClearMessageRows(con);
  console::ShowMessage(con, 18, p.hintColumn, p.hint);
  con.MoveCursor(p.row, p.column);
  return PopulationKeyEditor(con, "", 18);
}

std::string WorkerKeyField(console::Console& con, console::EntryAnswer&, const FieldPlace& place) {
  const Placed p(place, ":[            ]", 3,
                 " Si desea identificar a su Trabajador o dejar en blanco, PRESIONE <ENTER> ", 0);
  DrawFrame(con, p);
  DrawHint(con, p);
  con.Beep();
  return console::PositionalEntry(con, 10, p.row, p.column);
}

std::string ReducedWeekField(console::Console& con, console::EntryAnswer& entry, const FieldPlace& place) {
  const Placed p(place, ":[ ░ ]", 6, "ANOTAR : De 1 a 5 para Semana Reducida, 6 para Jornada Reducida", 20);
  DrawFrame(con, p);
  console::ClearRow(con, 19);
  DrawHint(con, p);
  console::ShowMessage(con, 19, 1, "              0 sin Semana o Jornada Reducida");
  for (;;) {
    con.Beep();
    console::NumericEntry(con, entry, console::kDigitsOnly, 1, p.row, p.column);
    console::ClearRow(con, p.errorRow);
    Verdict week = ReducedWeekRule(entry.text);
    if (week) return week.stored;
    console::ShowMessage(con, p.errorRow, 11, week.message);
  }
}

std::string UmfField(console::Console& con, console::EntryAnswer& entry, const FieldPlace& place) {
  const Placed p(place, ":[ ░░░ ]", 14, "ANOTAR : El numero de UMF proporcionado por el Instituto", 0);
  DrawFrame(con, p);
  console::ClearRow(con, 19);
  DrawHint(con, p);
  con.Beep();
  console::NumericEntry(con, entry, console::kDigitsOnly, 3, p.row, p.column);
  console::ClearRow(con, 19);
  return UmfRule(entry.text).stored;
}

// Asks for a date and offers commonDate for a plain Enter. The place should bring the hint and its
// column, since the defaults here are empty and 0.
std::string MovementDateField(console::Console& con, console::EntryAnswer& entry, const FieldPlace& place,
                              DateLabel label, std::string_view commonDate,
                              const std::function<bool(std::string_view)>& accept) {
  const Placed p(place, ":[          ]", 0, "", 19);
  // A date of spaces counts as none, and then Enter alone is no answer.
  const bool hasCommonDate = commonDate.find_first_not_of(' ') != std::string_view::npos;
  for (;;) {
    // The whole field is drawn again on each round because typing has overwritten it. The frame
    // comes before the common date, as its blanks would cover the date.
    console::WriteAt(con, p.row, label.column, label.text);
    DrawFrame(con, p);
    console::WriteAt(con, p.row, p.column, commonDate);
    DrawHint(con, p);
    con.Beep();
    console::NumericEntry(con, entry, console::kDigitsOrEmpty, 8, p.row, p.column);
    console::ClearRow(con, 19);
    if (entry.text.empty()) {
      if (!hasCommonDate) continue;
      // Returned without asking accept, so the caller must pass a common date that is already
      // valid.
      return std::string(commonDate);
    }
    // accept must hold a function; calling an empty std::function throws.
    if (accept(entry.text)) return entry.text;
    console::ShowMessage(con, p.errorRow, 20, "ERROR :  Fecha invalida, anote nuevamente.");
  }
}

}  // namespace fields
