#include "fields/population_key.h"

#include <gtest/gtest.h>

#include "fields/field_editor.h"
#include "fields/test_screen_fixture.h"
#include "platform/keys.h"

namespace fields {
namespace {

using platform::KeyScript;
using platform::kHome;
using platform::kInsert;
using platform::kRight;
using testing::Ext;
using testing::Keys;
using testing::kInsertCursor;
using testing::kOverwriteCursor;
using testing::Pad;
using testing::ScreenRun;
using testing::Shown;

// The editor works where the cursor stands, so this is both the start position of each run and the
// place where the key is read back.
constexpr int kRow = 6, kColumn = 46;

std::optional<std::string> EditKey(ScreenRun& run) {
  return run.Run([](console::Console& con) { return PopulationKeyEditor(con, "", 18); });
}

// Starting the editor and pressing Enter ring no bell; only refused characters do, as with ñ and
// the hyphen, two bells. In the last case 970229 is refused because 97 is not divisible by four.
// Home and nine steps right reach the tenth character, Insert switches to overwriting, and the 8
// replaces the 9 to make 970228.
TEST(PopulationKeyEditor, AcceptedKeys) {
  const struct {
    const char* what;
    KeyScript keys;
    std::string result;
    int bells;
  } cases[] = {
      {"an empty key at once", Keys("\r"), "", 0},
      {"February 29 in a year divisible by four", Keys("GAPA960229HDFRRN09\r"), "GAPA960229HDFRRN09", 0},
      {"lower case is stored as upper case, h in position 11 too", Keys("gapa960229hdfrrn09\r"), "GAPA960229HDFRRN09",
       0},
      {"m in position 11", Keys("lomj750731mjcprs02\r"), "LOMJ750731MJCPRS02", 0},
      {"born in 2000, on February 29", Keys("SOAL000229HDFRRN09\r"), "SOAL000229HDFRRN09", 0},
      {"ñ and signs are refused", Keys(Shown("GAñ-PA960229HDFRRN09\r")), "GAPA960229HDFRRN09", 2},
      {"a nineteenth character beeps", Keys("GAPA960229HDFRRN09X\r"), "GAPA960229HDFRRN09", 1},
      {"a refused key is corrected in place and accepted",
       Keys("GAPA970229HDFRRN09\r") + Ext(kHome) + Ext(kRight) + Ext(kRight) + Ext(kRight) + Ext(kRight) + Ext(kRight) +
           Ext(kRight) + Ext(kRight) + Ext(kRight) + Ext(kRight) + Ext(kInsert) + Keys("8\r"),
       "GAPA970228HDFRRN09", 0},
  };
  for (const auto& c : cases) {
    ScreenRun run(c.keys, kRow, kColumn);
    EXPECT_EQ(EditKey(run), c.result) << c.what;
    // Only as many cells are compared as the key has characters, so the empty key asks nothing of
    // the picture.
    EXPECT_EQ(run.Field(18).substr(0, c.result.size()), c.result) << c.what;
    EXPECT_EQ(run.Bells(), c.bells) << c.what;
    // Acceptance hides the cursor and puts it back on the first cell.
    EXPECT_FALSE(run.Cursor().visible) << c.what;
    EXPECT_EQ(run.CursorColumn(), kColumn) << c.what;
  }
}

TEST(PopulationKeyEditor, EachFaultGivesItsMessage) {
  const struct {
    const char* key;
    const char* message;  // UTF-8, at row 20, column 2
  } cases[] = {
      {"GAPA960229HDFRRN0", " ERROR : La Clave Unica del Asegurado está Incompleta."},
      {"1APA960229HDFRRN09", "ERROR :El Caracter Ubicado en la Posición No. 1 debe ser Alfabético."},
      {"G9PA960229HDFRRN09", "ERROR :El Caracter Ubicado en la Posición No. 2 debe ser Alfabético."},
      {"GA12960229HDFRRN09", "ERROR :El Caracter Ubicado en la Posición No. 3 debe ser Alfabético."},
      {"GAP7960229HDFRRN09", "ERROR :El Caracter Ubicado en la Posición No. 4 debe ser Alfabético."},
      {"GAPA0A0229HDFRRN09", "ERROR :En las Posiciones 5 y 6 el Año de Nacimiento es Incorrecto."},
      {"GAPA000230HDFRRN09", "ERROR :En las Posiciones 9 y 10 el Día Debe ser Menor o Igual a 29."},
      {"GAPA001301HDFRRN09", "ERROR :En las Posiciones 7 y 8 el Mes Debe ser Menor o Igual a 12."},
      {"GAPAXX0229HDFRRN09", "ERROR :En las Posiciones 5 y 6 el Año de Nacimiento es Incorrecto."},
      {"GAPA961301HDFRRN09", "ERROR :En las Posiciones 7 y 8 el Mes Debe ser Menor o Igual a 12."},
      {"GAPA960001HDFRRN09", "ERROR :En las Posiciones 7 y 8 el Número de Mes es Incorrecto."},
      {"GAPA970229HDFRRN09", "ERROR :En las Posiciones 9 y 10 el Día Debe ser Menor o Igual a 28."},
      {"GAPA960230HDFRRN09", "ERROR :En las Posiciones 9 y 10 el Día Debe ser Menor o Igual a 29."},
      {"GAPA960431HDFRRN09", "ERROR :En las Posiciones 9 y 10 el Día Debe ser Menor o Igual a 30."},
      {"GAPA961232HDFRRN09", "ERROR :En las Posiciones 9 y 10 el Día Debe ser Menor o Igual a 31."},
      {"GAPA960100HDFRRN09", "ERROR :En las Posiciones 9 y 10 el Número de Día es Incorrecto."},
      {"GAPA960229XDFRRN09", "ERROR :La Posición No. 11 de la Clave Debe Ser H (Hombre) ó M (Mujer)"},
  };
  for (const auto& c : cases) {
    ScreenRun run(Keys(std::string(c.key) + "\r"), kRow, kColumn);
    EXPECT_FALSE(EditKey(run)) << c.key;
    run.ExpectMessage(20, 2, Shown(c.message));
    std::string key = c.key;
    // The last redisplay wrote the key and a space over the picture.
    EXPECT_EQ(run.Field(18), Pad(key, 18)) << c.key;
    EXPECT_EQ(run.vm.screen.Attr(kRow, kColumn), platform::kNormalAttribute) << c.key;
    EXPECT_EQ(run.CursorColumn(), kColumn + static_cast<int>(key.size())) << c.key;
    EXPECT_EQ(run.Cursor(), kInsertCursor) << c.key;
    EXPECT_EQ(run.Bells(), 0) << c.key;
  }
}

// The first Enter stops at month 13, although the X in position 11 is wrong as well. Insert then
// switches to overwriting, and from Home the ten characters GAPA960101 replace the name letters
// and the date. The second Enter gets past the date and reports the X.
TEST(PopulationKeyEditor, ANewMessageReplacesTheOldOneWholeAndTheCursorKeepsItsMode) {
  // The month message is longer than the sex message that follows it.
  ScreenRun run(Keys("GAPA961301XDFRRN09\r") + Ext(kInsert) + Ext(kHome) + Keys("GAPA960101\r"), kRow, kColumn);
  EXPECT_FALSE(EditKey(run));
  run.ExpectMessage(20, 2, Shown("ERROR :La Posición No. 11 de la Clave Debe Ser H (Hombre) ó M (Mujer)"));
  // Still the overwriting cursor: showing the field again after a refusal must not return it to
  // inserting.
  EXPECT_EQ(run.Cursor(), kOverwriteCursor);
}

TEST(PopulationKeyEditor, AnEmptyKeyBlanksTheHintRows) {
  ScreenRun run(Keys("\r"), kRow, kColumn);
  console::WriteAt(run.console, 18, 3, "ANOTAR");
  console::WriteAt(run.console, 19, 3, "ANOTAR");
  // The editor starts at the cursor, so it is set again after the two writes to the hint rows.
  run.console.MoveCursor(kRow, kColumn);
  EXPECT_EQ(EditKey(run), "");
  EXPECT_EQ(run.Row(18), std::string(80, ' '));
  EXPECT_EQ(run.Row(19), std::string(80, ' '));
}

// Called directly, the checks can be given texts that the editor's length test would stop first.
TEST(PopulationKeyChecks, TheThreeRoutines) {
  EXPECT_TRUE(PopulationKeyLetterCheck("GAPA").valid);
  EXPECT_EQ(PopulationKeyLetterCheck("GA1A").message,
            Shown("ERROR :El Caracter Ubicado en la Posición No. 3 debe ser Alfabético."));
  EXPECT_TRUE(PopulationKeyBirthDateCheck("960229").valid);
  EXPECT_TRUE(PopulationKeyBirthDateCheck("970228").valid);
  EXPECT_TRUE(PopulationKeyBirthDateCheck("991231").valid);
  // Digits then a letter read as the digits: "1A" is the month 1.
  EXPECT_TRUE(PopulationKeyBirthDateCheck("961A15").valid);
  // The day is missing and reads as 0, so the date is refused although year and month are good.
  EXPECT_FALSE(PopulationKeyBirthDateCheck("9602").valid);
  // A worker born in 2000: "00" is a year, and a leap one.
  EXPECT_TRUE(PopulationKeyBirthDateCheck("000229").valid);
  EXPECT_TRUE(PopulationKeyBirthDateCheck("001231").valid);
}

}  // namespace
}  // namespace fields
