#include "fields/salary_editor.h"

#include <gtest/gtest.h>

#include "fields/field_editor.h"
#include "fields/test_screen_fixture.h"
#include "platform/keys.h"

namespace fields {
namespace {

using platform::kDelete;
using platform::kEnd;
using platform::KeyScript;
using platform::kHome;
using platform::kInsert;
using testing::Ext;
using testing::Keys;
using testing::kInsertCursor;
using testing::kOverwriteCursor;
using testing::ScreenRun;
using testing::Shown;

constexpr int kRow = 11, kColumn = 46;
constexpr std::string_view kUncompletableAmount = " ERROR : El Salario debe tener el Formato 9999.99, anote nuevamente.";

// One key script and the state it must leave. When a result is expected, cursorOffset is not read,
// so those rows carry 0.
struct SalaryCase {
  const char* what;
  KeyScript keys;
  std::optional<std::string> result;  // empty: still editing
  std::string shown;                  // UTF-8, the 8 cells from the field start
  int cursorOffset;                   // while editing
  int bells;
};

// Each case gets its own machine, so no text, mode or bell count carries over. The editor is
// limited to 7 characters but 8 cells are compared: the last one would show a write past the
// field's end.
void ExpectSalaryCases(const SalaryCase* begin, const SalaryCase* end) {
  for (const SalaryCase* c = begin; c != end; ++c) {
    ScreenRun run(c->keys, kRow, kColumn);
    auto result = run.Run([](console::Console& con) { return SalaryEditor(con, "", 7); });
    EXPECT_EQ(result, c->result) << c->what;
    EXPECT_EQ(run.Field(8), Shown(c->shown)) << c->what << "\n" << run.vm.screen.Dump();
    EXPECT_EQ(run.Bells(), c->bells) << c->what;
    // Once a value is returned, the cursor must be hidden and back on the field's first column.
    if (result) {
      EXPECT_FALSE(run.Cursor().visible) << c->what;
      EXPECT_EQ(run.CursorColumn(), kColumn) << c->what;
    } else {
      EXPECT_EQ(run.CursorColumn(), kColumn + c->cursorOffset) << c->what;
    }
  }
}

// These cases stay in insert mode. For "12.3" the point turns "12" into "0012.", the 3 makes
// "0012.3" and Enter adds the last zero.
TEST(SalaryEditor, AutomaticPointAndCompletionOnEnter) {
  const SalaryCase cases[] = {
      {"the picture", {}, std::nullopt, "░░░░.░░ ", 0, 0},
      {"four digits bring the point", Keys("1234"), std::nullopt, "1234. ░ ", 5, 0},
      {"then 5 and 6", Keys("123456\r"), "123456", "1234.56 ", 0, 0},
      {"one digit is hundredths", Keys("5\r"), "000005", "0000.05 ", 0, 0},
      {"two digits are hundredths", Keys("45\r"), "000045", "0000.45 ", 0, 0},
      {"three digits are hundredths", Keys("123\r"), "000123", "0001.23 ", 0, 0},
      {"a point after a digit makes it the integer part", Keys("5."), std::nullopt, "0005. ░ ", 5, 0},
      {"and Enter adds the decimals", Keys("5.\r"), "000500", "0005.00 ", 0, 0},
      {"a point after two digits", Keys("12.3\r"), "001230", "0012.30 ", 0, 0},
      {"a point first", Keys("."), std::nullopt, "0000. ░ ", 5, 0},
      {"a point first gives zero on Enter", Keys(".\r"), "000000", "0000.00 ", 0, 0},
      {"a point after everything was deleted starts the amount", Keys("7\b.3\r"), "000030", "0000.30 ", 0, 0},
      {"1234.5: the typed point beeps after the automatic one", Keys("1234.5\r"), "123450", "1234.50 ", 0, 1},
      {"a second point beeps", Keys("5..\r"), "000500", "0005.00 ", 0, 1},
      {"letters and signs beep", Keys("5a-,\r"), "000005", "0000.05 ", 0, 3},
      {"a full field beeps", Keys("1234567\r"), "123456", "1234.56 ", 0, 1},
  };
  ExpectSalaryCases(std::begin(cases), std::end(cases));
}

TEST(SalaryEditor, AnEmptyAmountIsRefusedInsideTheEditor) {
  ScreenRun run(Keys("\r"), kRow, kColumn);
  // The missing value comes from the script running out: Enter on an empty text shows the message,
  // without a beep, and editing goes on.
  EXPECT_FALSE(run.Run([](console::Console& con) { return SalaryEditor(con, "", 7); }));
  run.ExpectMessage(20, 7, " ERROR : El Salario Diario Integrado Debe ser Mayor que 0.");
  EXPECT_EQ(run.Cursor(), kInsertCursor);
  EXPECT_EQ(run.CursorColumn(), kColumn);
  EXPECT_EQ(run.Bells(), 0);
}

// What Enter cannot make into 9999.99 is refused as an empty amount is: with a
// line saying what is wanted, the text left as typed for the operator to mend.
TEST(SalaryEditor, AnAmountEnterCannotCompleteIsRefusedWithAnErrorLine) {
  const struct {
    const char* what;
    KeyScript keys;
    std::string shown;
  } cases[] = {
      {"six digits typed over the picture", Ext(kInsert) + Keys("123456\r"), "123456  "},
      {"four digits without a point", Ext(kInsert) + Keys("1234\r"), "1234 ░░ "},
      {"a point out of place", Ext(kInsert) + Keys("12.5\r"), "12.5 ░░ "},
      {"after an empty amount was refused", Keys("\r") + Ext(kInsert) + Keys("123456\r"), "123456  "},
  };
  for (const auto& c : cases) {
    ScreenRun run(c.keys, kRow, kColumn);
    EXPECT_FALSE(run.Run([](console::Console& con) { return SalaryEditor(con, "", 7); })) << c.what;
    run.ExpectMessage(20, 7, kUncompletableAmount);
    EXPECT_EQ(run.Field(8), Shown(c.shown)) << c.what;
    EXPECT_EQ(run.Cursor(), kOverwriteCursor) << c.what;
  }
}

TEST(SalaryEditor, TheErrorLineGoesOnceTheAmountIsAccepted) {
  ScreenRun run(Ext(kInsert) + Keys("123456\r") + Ext(kHome) + Keys("1234.56\r"), kRow, kColumn);
  EXPECT_EQ(run.Run([](console::Console& con) { return SalaryEditor(con, "", 7); }), "123456");
  EXPECT_EQ(run.Row(20), std::string(80, ' '));
  EXPECT_EQ(run.Field(8), Shown("1234.56 "));
}

// With no automatic point, Enter has to catch bad forms. "1234" is past 999 and stays four
// characters long; "12.5" becomes "12.500", whose fifth character is not the point.
TEST(SalaryEditor, OverwriteModeAddsNothingByItself) {
  const SalaryCase cases[] = {
      {"digits and the point as typed", Ext(kInsert) + Keys("0012.34\r"), "001234", "0012.34 ", 0, 0},
      {"one decimal gets its zero", Ext(kInsert) + Keys("0012.3\r"), "001230", "0012.30 ", 0, 0},
      // Left as typed, these would come back with a point among the six digits.
      {"a point out of place is refused on Enter", Ext(kInsert) + Keys("12.5\r"), std::nullopt, "12.5 ░░ ", 4, 1},
      {"four digits without a point are refused on Enter", Ext(kInsert) + Keys("1234\r"), std::nullopt, "1234 ░░ ", 4,
       1},
  };
  ExpectSalaryCases(std::begin(cases), std::end(cases));
}

// Edits that reach the length and cursor limits. In the third case the point would build "0000."
// plus the six digits after the cursor, 11 characters for a field of 7. In the last, the computed
// cursor is 4 + 4 + 1 - 2 = 7, held to 5, the length of "0000.".
TEST(SalaryEditor, NothingTypedLeavesTheFieldOrTheSixDigits) {
  const SalaryCase cases[] = {
      // The automatic point falls inside the digits and makes a second point.
      {"two points are refused on Enter",
       Keys("1234") + Ext(kHome) + Ext(kDelete) + Ext(kDelete) + Ext(kDelete) + Keys("5678\r"), std::nullopt,
       "5678.4. ", 5, 1},
      // The fourth digit key fills the field: no room for its point.
      {"no automatic point past the field's end",
       Keys("1234") + Ext(kHome) + Ext(kInsert) + Keys("99") + Ext(kInsert) + Ext(kEnd) + Keys("56\r"), "993456",
       "9934.56 ", 0, 0},
      // Overwritten digits, then a point at the start would repeat all six.
      {"a point that would overflow the field beeps",
       Ext(kInsert) + Keys("000000") + Ext(kInsert) + Ext(kHome) + Keys("."), std::nullopt, "000000  ", 0, 1},
      // "0012" keeps two characters, "00", and the cursor would move past the shorter text.
      {"after leading zeros the cursor stays inside the text", Ext(kInsert) + Keys("0012") + Ext(kInsert) + Keys("."),
       std::nullopt, "0000. ░ ", 5, 0},
  };
  ExpectSalaryCases(std::begin(cases), std::end(cases));
}

// "1234.05" covers the check of the seventh character: its decimals read as 5, and without that
// check it would pass for a single decimal and end as 1234.00.
TEST(CompletedSalary, TheFormsEnterCompletes) {
  const struct {
    const char* typed;
    std::optional<std::string> completed;
  } cases[] = {
      {"5", "0000.05"},       {"45", "0000.45"},      {"123", "0001.23"},        {"0005.", "0005.00"},
      {"1234.5", "1234.50"},  {"1234.05", "1234.05"}, {"0000.", "0000.00"},      {"1234.56", "1234.56"},
      {"1234", std::nullopt}, {"12.5", std::nullopt}, {"5678.4.", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CompletedSalary(c.typed), c.completed) << c.typed;
}

}  // namespace
}  // namespace fields
