#include "fields/identifier_editors.h"

#include <gtest/gtest.h>

#include "fields/field_editor.h"
#include "fields/test_screen_fixture.h"
#include "platform/keys.h"

namespace fields {
namespace {

using platform::kEnd;
using platform::KeyScript;
using platform::kHome;
using platform::kInsert;
using platform::kLeft;
using testing::Ext;
using testing::Keys;
using testing::kInsertCursor;
using testing::kOverwriteCursor;
using testing::ScreenRun;
using testing::Shown;

// result empty: the call is still editing when the keys run out.
struct IdentifierCase {
  const char* what;
  KeyScript keys;
  // Compared as an optional, so a value returned too early fails as well as a missing one.
  std::optional<std::string> result;
  std::string shown;  // UTF-8, the field's cells
  int cursorOffset;   // while editing
  int bells;
};

constexpr int kSocialRow = 4, kSocialColumn = 46;
constexpr int kGuideRow = 10, kGuideColumn = 41;

// Compares one finished run with its case. The cells and the beeps count in both outcomes; the
// cursor is judged by the outcome.
void ExpectRun(ScreenRun& run, const IdentifierCase& c, const std::optional<std::string>& result, int width) {
  EXPECT_EQ(result, c.result) << c.what;
  EXPECT_EQ(run.Field(width), Shown(c.shown)) << c.what << "\n" << run.vm.screen.Dump();
  EXPECT_EQ(run.Bells(), c.bells) << c.what;
  // After a return the cursor is back at the field's start, so cursorOffset is not read for those
  // cases.
  if (result) {
    EXPECT_FALSE(run.Cursor().visible) << c.what;
    EXPECT_EQ(run.CursorColumn(), run.column) << c.what;
  } else {
    EXPECT_TRUE(run.Cursor().visible) << c.what;
    EXPECT_EQ(run.CursorColumn(), run.column + c.cursorOffset) << c.what;
  }
}

TEST(SocialSecurityNumberEditor, DigitsOnlyAndEnterForTenDigitsOrZero) {
  // In the last case Del at Home turns 123 into 23, Ins switches to overwrite and 9 replaces the
  // 2, which leaves 93 with the cursor at offset 1. The accepted "0" keeps the rest of the picture
  // on the screen, because accepting redraws just the text.
  const IdentifierCase cases[] = {
      {"ten digits", Keys("1234567890\r"), "1234567890", "1234567890", 0, 0},
      {"zero alone leaves the capture", Keys("0\r"), "0", "0 ░░░░░░░░", 0, 0},
      {"an eleventh digit beeps", Keys("12345678901\r"), "1234567890", "1234567890", 0, 1},
      {"a letter beeps and is not stored", Keys("12a3"), std::nullopt, "123 ░░░░░░", 3, 1},
      {"keys are not upper-cased: Ctrl+Left has no meaning", Keys("12") + Ext(platform::kCtrlLeft), std::nullopt,
       "12 ░░░░░░░", 2, 1},
      {"Backspace at the start is silent", Keys("\b\b1"), std::nullopt, "1 ░░░░░░░░", 1, 0},
      {"Del, Ins and overwrite work as in every field",
       Keys("123") + Ext(kHome) + Ext(platform::kDelete) + Ext(kInsert) + Keys("9"), std::nullopt, "93  ░░░░░░", 1, 0},
  };
  for (const auto& c : cases) {
    ScreenRun run(c.keys, kSocialRow, kSocialColumn);
    auto result = run.Run([](console::Console& con) { return SocialSecurityNumberEditor(con, "", 10); });
    ExpectRun(run, c, result, 10);
  }
}

// The refusal keeps the nine digits and the editor goes on, so the run ends without a value when
// the keys do. The cursor waits on the tenth cell, and the refusal itself makes no beep.
TEST(SocialSecurityNumberEditor, NineDigitsAreRefusedWithTheIncompleteMessage) {
  ScreenRun run(Keys("123456789\r"), kSocialRow, kSocialColumn);
  EXPECT_FALSE(run.Run([](console::Console& con) { return SocialSecurityNumberEditor(con, "", 10); }));
  run.ExpectMessage(20, 2, " ERROR : Numero de Seguridad Social Incompleto.");
  EXPECT_EQ(run.Field(10), Shown("123456789 "));
  EXPECT_EQ(run.vm.screen.Attr(kSocialRow, kSocialColumn), platform::kNormalAttribute);
  EXPECT_EQ(run.CursorColumn(), kSocialColumn + 9);
  EXPECT_EQ(run.Cursor(), kInsertCursor);
  EXPECT_EQ(run.Bells(), 0);
}

TEST(SocialSecurityNumberEditor, AcceptingBlanksTheMessageRows) {
  // The first Enter is refused and leaves its error on row 20; the 0 then completes ten digits.
  // Together with the text put on row 18 this gives the final clearing something to remove.
  ScreenRun run(Keys("123456789\r0\r"), kSocialRow, kSocialColumn);
  console::WriteAt(run.console, 18, 2, "ANOTAR");
  run.console.MoveCursor(kSocialRow, kSocialColumn);
  EXPECT_EQ(run.Run([](console::Console& con) { return SocialSecurityNumberEditor(con, "", 10); }), "1234567890");
  for (int row = 18; row <= 20; ++row) EXPECT_EQ(run.Row(row), std::string(80, ' ')) << row;
}

TEST(GuideNumberEditor, AutomaticDashAndGroupCheck) {
  // The automatic dash sets the digit count back to 0, so "12", Backspace and a dash beeps. In the
  // longer case 4 and 0 are typed after it, which brings the count to 2 again: once Backspace has
  // removed the dash, a typed one is taken, and the next one beeps because the text already has a
  // dash. "--3400" has the right length and group but is refused because its first two characters
  // are not digits.
  const IdentifierCase cases[] = {
      {"the dash comes after two digits", Keys("12"), std::nullopt, "12- ░░", 3, 0},
      {"12405 is 12-405", Keys("12405\r"), "12-405", "12-405", 0, 0},
      {"a wrong group is cut back to the first three characters", Keys("12401\r"), std::nullopt, "12-   ", 3, 0},
      {"after the cut 406 completes it", Keys("12401\r406\r"), "12-406", "12-406", 0, 0},
      {"124 is incomplete", Keys("124\r"), std::nullopt, "12-4 ░", 4, 0},
      {"the dash again after deleting the automatic one, then no second dash",
       Keys("1240") + Ext(kLeft) + Ext(kLeft) + Keys("\b--") + Ext(kEnd) + Keys("5\r"), "12-405", "12-405", 0, 1},
      {"the dash key is refused once the automatic dash has reset the count", Keys("12\b-"), std::nullopt, "12  ░░", 2,
       1},
      {"a dash typed first beeps", Keys("-"), std::nullopt, " ░-░░░", 0, 1},
      {"digits typed in overwrite mode take the dash by hand",
       Ext(kInsert) + Keys("12") + Ext(kInsert) + Keys("-405\r"), "12-405", "12-405", 0, 0},
      {"in overwrite mode no dash comes and the third character is not tested", Ext(kInsert) + Keys("123400\r"),
       "123400", "123400", 0, 0},
      {"a letter beeps", Keys("1a"), std::nullopt, "1 -░░░", 1, 1},
      {"a full field beeps", Keys("124056\r"), "12-405", "12-405", 0, 1},
      {"dashes in place of the first part are refused", Ext(kInsert) + Keys("--3400\r"), std::nullopt, "--3400", 6, 0},
  };
  for (const auto& c : cases) {
    ScreenRun run(c.keys, kGuideRow, kGuideColumn);
    auto result = run.Run([](console::Console& con) { return GuideNumberEditor(con, "", 6); });
    ExpectRun(run, c, result, 6);
  }
}

TEST(GuideNumberEditor, WrongGroupMessage) {
  ScreenRun run(Keys("12401\r"), kGuideRow, kGuideColumn);
  // Text from before on row 19 must go, although the error itself stands on row 18.
  console::WriteAt(run.console, 19, 1, "ANTERIOR");
  run.console.MoveCursor(kGuideRow, kGuideColumn);
  EXPECT_FALSE(run.Run([](console::Console& con) { return GuideNumberEditor(con, "", 6); }));
  run.ExpectMessage(18, 2, " ERROR : Anote unicamente 400, 405 o 406");
  EXPECT_EQ(run.Row(19), std::string(80, ' '));
  EXPECT_EQ(run.vm.screen.Attr(kGuideRow, kGuideColumn), platform::kNormalAttribute);
}

// Pressing Ins before the refused Enter shows that an error changes neither the mode nor the
// position: the text is 12-4 and the cursor stays at offset 4 in its overwrite shape.
TEST(GuideNumberEditor, IncompleteMessageKeepsTheModeCursor) {
  ScreenRun run(Keys("124") + Ext(kInsert) + Keys("\r"), kGuideRow, kGuideColumn);
  EXPECT_FALSE(run.Run([](console::Console& con) { return GuideNumberEditor(con, "", 6); }));
  run.ExpectMessage(18, 2, Shown(" ERROR : El Número Guía está Incompleto."));
  EXPECT_EQ(run.Cursor(), kOverwriteCursor);
  EXPECT_EQ(run.CursorColumn(), kGuideColumn + 4);
}

TEST(GuideNumberEditor, AcceptingBlanksTheErrorRows) {
  // The refused 12-4 is kept, so 05 is enough to complete 12-405.
  ScreenRun run(Keys("124\r05\r"), kGuideRow, kGuideColumn);
  EXPECT_EQ(run.Run([](console::Console& con) { return GuideNumberEditor(con, "", 6); }), "12-405");
  EXPECT_EQ(run.Row(18), std::string(80, ' '));
}

// The comparison is exact: 401 lies between two valid groups, and 040 has the digits of 400 in
// another order.
TEST(GuideGroups, OnlyTheThreeGroups) {
  EXPECT_TRUE(IsGuideGroup("400"));
  EXPECT_TRUE(IsGuideGroup("405"));
  EXPECT_TRUE(IsGuideGroup("406"));
  EXPECT_FALSE(IsGuideGroup("401"));
  EXPECT_FALSE(IsGuideGroup("040"));
}

}  // namespace
}  // namespace fields
