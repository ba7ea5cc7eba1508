#include "fields/notice_fields.h"

#include <gtest/gtest.h>

#include "fields/test_screen_fixture.h"

namespace fields {
namespace {

using platform::KeyScript;
using testing::Keys;
using testing::Pad;
using testing::ScreenRun;
using testing::Shown;

// 77 characters on the screen. Written from column 15, the first 66 fill row 18 up to column 80
// and the other 11, " < ENTER > ", land on row 19.
const std::string kNameHint = "ANOTAR : 27 Caracteres Alfabéticos ( A a la Z ) a lo Más y Después < ENTER > ";
const std::string kEmptyName = "ERROR :Campo Vacío. Es Necesaria la Captura.";

using NameField = FieldRoutine;

TEST(NameFields, TypedNamesAsStored) {
  const struct {
    const char* what;
    NameField field;
    KeyScript keys;
    std::string stored;
    int bells;  // one before each entry, and the refused keys
  } cases[] = {
      {"lower case is stored as upper case", PaternalSurnameField, Keys("garcia\r"), "GARCIA", 1},
      {"Ñ and ñ are stored as &", PaternalSurnameField, Keys(Shown("PEÑA nuñez\r")), "PE&A NU&EZ", 1},
      {"an empty paternal surname is typed again", PaternalSurnameField, Keys("\r  \rlopez\r"), "LOPEZ", 3},
      {"an empty maternal surname is accepted at once", MaternalSurnameField, Keys("\r"), "", 1},
      {"the maternal surname collapses its spaces", MaternalSurnameField, Keys("  de la   cruz \r"), "DE LA CRUZ", 1},
      {"an empty given name is typed again", GivenNameField, Keys("\rjuan  carlos\r"), "JUAN CARLOS", 2},
      {"a 28th letter beeps", GivenNameField, Keys("ABCDEFGHIJKLMNOPQRSTUVWXYZAB\r"), "ABCDEFGHIJKLMNOPQRSTUVWXYZA", 2},
      {"digits beep", GivenNameField, Keys("ANA3\r"), "ANA", 2},
  };
  for (const auto& c : cases) {
    ScreenRun run(c.keys, 8, 1);
    console::EntryAnswer entry;
    auto stored = run.Run([&](console::Console& con) { return c.field(con, entry, {.row = 8}); });
    EXPECT_EQ(stored, Pad(c.stored, 27)) << c.what;
    EXPECT_EQ(run.vm.screen.Text(8, 43, 32), ":[ " + Pad(c.stored, 27) + " ]") << c.what;
    EXPECT_EQ(run.Bells(), c.bells) << c.what;
    for (int row = 18; row <= 20; ++row) EXPECT_EQ(run.Row(row), std::string(80, ' ')) << c.what << row;
  }
}

TEST(NameFields, FrameAndHintBeforeTyping) {
  ScreenRun run({}, 1, 1);
  console::WriteAt(run.console, 19, 30, "ANTERIOR");
  console::EntryAnswer entry;
  EXPECT_FALSE(run.Run([&](console::Console& con) { return PaternalSurnameField(con, entry, {.row = 7}); }));
  EXPECT_EQ(run.vm.screen.Text(7, 43, 32), Shown(":[ ░░░░░░░░░░░░░░░░░░░░░░░░░░░ ]"));
  // Written without a line break, the hint's last words run on at the start of row 19.
  run.ExpectMessage(18, 15, Shown(kNameHint));
  EXPECT_EQ(run.Row(19), testing::Pad(" < ENTER > ", 80));
  EXPECT_EQ(run.CursorColumn(), 46);
  EXPECT_EQ(run.Bells(), 1);
  EXPECT_EQ(run.vm.screen.Attr(7, 46), platform::kNormalAttribute);
}

TEST(NameFields, EmptyRequiredNameShowsTheErrorAndNoNewHint) {
  ScreenRun run(Keys("\r"), 1, 1);
  console::EntryAnswer entry;
  EXPECT_FALSE(run.Run([&](console::Console& con) { return GivenNameField(con, entry, {.row = 9}); }));
  run.ExpectMessage(20, 15, Shown(kEmptyName));
  // The editor blanked the hint on Enter; it is not written again.
  EXPECT_EQ(run.Row(18), std::string(80, ' '));
  EXPECT_EQ(run.Bells(), 2);
  EXPECT_EQ(run.CursorColumn(), 46);
  EXPECT_EQ(run.vm.screen.CursorRow(), 9);
}

TEST(BuildFullName, JoinsCutsAndPads) {
  const std::string z27(27, 'Z');
  const struct {
    std::string paternal, maternal, given, full;
  } cases[] = {
      {Pad("GARCIA", 27), Pad("LOPEZ", 27), Pad("JUAN", 27), "GARCIA LOPEZ JUAN"},
      {Pad("GARCIA", 27), std::string(27, ' '), Pad("JUAN", 27), "GARCIA  JUAN"},
      {Pad("PE&A", 27), Pad("MU&OZ", 27), Pad("ANA MARIA", 27), "PE&A MU&OZ ANA MARIA"},
      {z27, z27, z27, z27 + " " + std::string(22, 'Z')},
  };
  for (const auto& c : cases) {
    std::string full = FullName(c.paternal, c.maternal, c.given);
    EXPECT_EQ(full, Pad(c.full, 50)) << c.full;
    EXPECT_EQ(full.size(), 50u);
  }
}

TEST(CodeFields, WorkerAndSalaryTypes) {
  using CodeField = FieldRoutine;
  const struct {
    const char* what;
    CodeField field;
    int row;
    KeyScript keys;
    std::string stored;
    int bells;
  } cases[] = {
      {"worker type 2", WorkerTypeField, 12, Keys("2\r"), "2", 1},
      {"worker type: Enter at once is 0, refused", WorkerTypeField, 12, Keys("\r3\r"), "3", 2},
      {"worker type 0, 4 and 9 are refused", WorkerTypeField, 12, Keys("0\r4\r9\r1\r"), "1", 4},
      {"salary type: Enter at once is 0, fixed", SalaryTypeField, 13, Keys("\r"), "0", 1},
      {"salary type 3 and 9 are refused", SalaryTypeField, 13, Keys("3\r9\r2\r"), "2", 3},
  };
  for (const auto& c : cases) {
    ScreenRun run(c.keys, 1, 1);
    console::EntryAnswer entry;
    EXPECT_EQ(run.Run([&](console::Console& con) { return c.field(con, entry, {.row = c.row}); }), c.stored) << c.what;
    EXPECT_EQ(run.vm.screen.Text(c.row, 43, 6), ":[ " + c.stored + " ]") << c.what;
    EXPECT_EQ(run.Row(20), std::string(80, ' ')) << c.what;
    EXPECT_EQ(run.Bells(), c.bells) << c.what;
  }
}

TEST(CodeFields, HintsAndErrors) {
  {
    ScreenRun run(Keys("4\r"), 1, 1);
    console::EntryAnswer entry;
    EXPECT_FALSE(run.Run([&](console::Console& con) { return WorkerTypeField(con, entry, {.row = 12}); }));
    EXPECT_EQ(run.vm.screen.Text(12, 43, 6), ":[ 4 ]");
    run.ExpectMessage(18, 4, Shown(" ANOTAR :  1 Permanente , 2 Eventual , 3 Event. Construcción "));
    run.ExpectMessage(20, 9, "ERROR : El Tipo de Trabajador debe ser 1 o 2 o 3, anote nuevamente.");
  }
  {
    ScreenRun run(Keys("7\r"), 1, 1);
    console::EntryAnswer entry;
    EXPECT_FALSE(run.Run([&](console::Console& con) { return SalaryTypeField(con, entry, {.row = 13}); }));
    EXPECT_EQ(run.vm.screen.Text(13, 43, 6), ":[ 7 ]");
    run.ExpectMessage(18, 4, " ANOTAR :  0 en Salario Fijo , 1 en Salario Variable , 2 en Salario Mixto ");
    run.ExpectMessage(20, 9, "ERROR : El Tipo de Salario debe ser 0 o 1 o 2, anote nuevamente.");
  }
}

TEST(DailySalaryField, StoresSixDigitsAboveZero) {
  const struct {
    KeyScript keys;
    std::string stored;
    std::string shown;
    int bells;
  } cases[] = {
      {Keys("123456\r"), "123456", "1234.56", 1},
      {Keys("5\r"), "000005", "0000.05", 1},
      {Keys(".\r5.\r"), "000500", "0005.00", 2},  // 0000.00 is refused by the field
  };
  for (const auto& c : cases) {
    ScreenRun run(c.keys, 1, 1);
    console::EntryAnswer entry;
    EXPECT_EQ(run.Run([&](console::Console& con) { return DailySalaryField(con, entry, {.row = 11}); }), c.stored);
    EXPECT_EQ(run.vm.screen.Text(11, 43, 12), ":[ " + c.shown + " ]");
    for (int row = 18; row <= 21; ++row) EXPECT_EQ(run.Row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(run.Bells(), c.bells);
  }
}

TEST(DailySalaryField, HintsAndTheZeroError) {
  ScreenRun run(Keys(".\r"), 1, 1);
  console::WriteAt(run.console, 21, 1, "ANTERIOR");
  console::EntryAnswer entry;
  EXPECT_FALSE(run.Run([&](console::Console& con) { return DailySalaryField(con, entry, {.row = 11}); }));
  run.ExpectMessage(20, 7, "ERROR : El Salario debe ser mayor de cero, anote nuevamente.");
  // Only the second hint line comes back before the salary is typed again.
  EXPECT_EQ(run.Row(18), std::string(80, ' '));
  run.ExpectMessage(19, 7, " Sueldo. El Formato de Captura es $9999.99 .");
  EXPECT_EQ(run.Row(21), std::string(80, ' '));
  EXPECT_EQ(run.vm.screen.Text(11, 43, 12), Shown(":[ ░░░░.░░ ]"));
  EXPECT_EQ(run.Bells(), 2);
}

TEST(DailySalaryField, FrameAndHintsBeforeTyping) {
  ScreenRun run({}, 1, 1);
  console::EntryAnswer entry;
  EXPECT_FALSE(run.Run([&](console::Console& con) { return DailySalaryField(con, entry, {.row = 11}); }));
  EXPECT_EQ(run.vm.screen.Text(11, 43, 12), Shown(":[ ░░░░.░░ ]"));
  run.ExpectMessage(18, 7, " Salario Diario :Cuota Diaria que recibe el Trabajador por concepto de");
  run.ExpectMessage(19, 7, " Sueldo. El Formato de Captura es $9999.99 .");
  EXPECT_EQ(run.CursorColumn(), 46);
  EXPECT_EQ(run.Bells(), 1);
}

}  // namespace
}  // namespace fields
