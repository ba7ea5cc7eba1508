#include "fields/field_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fields/test_screen_fixture.h"
#include "platform/keys.h"

namespace fields {
namespace {

using platform::kDelete;
using platform::kEnd;
using platform::KeyScript;
using platform::kF1;
using platform::kHome;
using platform::kInsert;
using platform::kLeft;
using platform::kRight;
using platform::kUp;
using testing::Ext;
using testing::Keys;
using testing::kInsertCursor;
using testing::kOverwriteCursor;
using testing::Pad;
using testing::ScreenRun;
using testing::Shown;

// Thirty cells from column 41 end at column 70, so the widest field of these tables fits in the
// 80-column row.
constexpr int kRow = 9, kColumn = 41;

// A case whose keys must lead to an accepted Enter.
struct FinishedCase {
  const char* what;
  std::string initial;
  // Also the number of cells compared on the screen after the return.
  int maxLength;
  int kind;
  KeyScript keys;
  std::string result;
  int bells;
};

void ExpectFinished(const FinishedCase& c) {
  ScreenRun run(c.keys, kRow, kColumn);
  std::optional<std::string> result =
      run.Run([&](console::Console& con) { return FieldEditor(con, c.initial, c.maxLength, c.kind); });
  ASSERT_TRUE(result.has_value()) << c.what << "\n" << run.vm.screen.Dump();
  EXPECT_EQ(*result, c.result) << c.what;
  EXPECT_EQ(run.Field(c.maxLength), Pad(c.result, static_cast<size_t>(c.maxLength))) << c.what;
  EXPECT_EQ(run.Bells(), c.bells) << c.what;
  EXPECT_FALSE(run.Cursor().visible) << c.what;
  EXPECT_EQ(run.CursorColumn(), kColumn) << c.what;
}

TEST(FieldEditor, FirstKeyRuleAndCursorKeys) {
  // The control-key case in steps: from the end of GARCIA two Lefts reach the I, Del leaves GARCA,
  // Ins switches to overwrite, O replaces the last A, and Right at the end gives the one beep. In
  // the Backspace case the literal is split after \x7f because the hex escape would otherwise take
  // the D as another digit.
  const FinishedCase cases[] = {
      {"a first letter replaces the whole text", "GARCIA", 27, kAlphabetic, Keys("lopez\r"), "LOPEZ", 0},
      {"a refused first character still clears the text", "GARCIA", 27, kAlphabetic, Keys("1\r"), "", 1},
      {"Enter at once keeps the text", "GARCIA", 27, kAlphabetic, Keys("\r"), "GARCIA", 0},
      {"End first keeps the text", "GARCIA", 27, kAlphabetic, Ext(kEnd) + Keys("z\r"), "GARCIAZ", 0},
      {"Home first keeps the text", "GARCIA", 27, kAlphabetic, Ext(kHome) + Keys("z\r"), "ZGARCIA", 0},
      {"Left first keeps the text", "GARCIA", 27, kAlphabetic, Ext(kLeft) + Keys("z\r"), "GARCIZA", 0},
      {"Right at the end beeps and keeps the text", "GARCIA", 27, kAlphabetic, Ext(kRight) + Keys("z\r"), "GARCIAZ", 1},
      {"Ins first keeps the text; overwriting at the end appends", "GARCIA", 27, kAlphabetic,
       Ext(kInsert) + Keys("z\r"), "GARCIAZ", 0},
      {"overwrite replaces from Home", "GARCIA", 27, kAlphabetic, Ext(kHome) + Ext(kInsert) + Keys("X\r"), "XARCIA", 0},
      {"Backspace at the start is silent, Left there beeps", "", 27, kAlphabetic, Keys("\b") + Ext(kLeft) + Keys("a\r"),
       "A", 1},
      {"Backspace and 127 take back the character before the cursor", "", 27, kAlphabetic,
       Keys("ABC\b\x7f"
            "D\r"),
       "AD", 0},
      {"Del takes the character at the cursor, and beeps at the end", "GARCIA", 27, kAlphabetic,
       Ext(kDelete) + Ext(kHome) + Ext(kDelete) + Keys("\r"), "ARCIA", 1},
      {"Ctrl+S, Ctrl+G, Ctrl+V and Ctrl+D act as Left, Del, Ins and Right", "GARCIA", 27, kAlphabetic,
       Keys("\x13\x13\x07\x16O\x04\r"), "GARCO", 1},
      {"the same with the extended keys", "GARCIA", 27, kAlphabetic,
       Ext(kLeft) + Ext(kLeft) + Ext(kDelete) + Ext(kInsert) + Keys("O") + Ext(kRight) + Keys("\r"), "GARCO", 1},
      {"Tab and Esc are ignored without a beep", "", 27, kAlphabetic, Keys("AB\t\x1b\r"), "AB", 0},
      {"extended keys without a meaning beep", "", 27, kAlphabetic, Keys("A") + Ext(kF1) + Ext(kUp) + Keys("\r"), "A",
       2},
      {"other control bytes beep", "", 27, kAlphabetic, Keys("A\x01\x02\x1a\r"), "A", 3},
  };
  for (const auto& c : cases) ExpectFinished(c);
}

// Upper-casing lowers the codes 97 to 122 by 32 and reaches the scan code of an extended key too,
// so some keys turn into others. Decoding before upper-casing would break these cases.
TEST(FieldEditor, UpperCasingComesBeforeExtendedKeysAreDecoded) {
  const FinishedCase cases[] = {
      // Ctrl+Left (115, "s") reads as 83 ("S"), the Del key.
      {"Ctrl+Left deletes at the cursor", "GARCIA", 27, kAlphabetic, Ext(kHome) + Ext(platform::kCtrlLeft) + Keys("\r"),
       "ARCIA", 0},
      // Ctrl+Right (116, "t") reads as 84, a key without a meaning.
      {"Ctrl+Right beeps", "GARCIA", 27, kAlphabetic, Ext(kHome) + Ext(platform::kCtrlRight) + Keys("\r"), "GARCIA", 1},
      // 107 ("k") reads as 75 ("K"), Left.
      {"scan code 107 moves left", "GARCIA", 27, kAlphabetic, Ext(107) + Keys("Z\r"), "GARCIZA", 0},
  };
  for (const auto& c : cases) ExpectFinished(c);
}

TEST(FieldEditor, AcceptedCharactersByKind) {
  // A refused character costs one beep and typing goes on: in "A1-,.&?B" six signs are refused
  // between the two letters. A typed & is refused in both kinds, so in a field typed from empty an
  // & in the result stands for an enye.
  const FinishedCase cases[] = {
      {"lower case is stored as upper case", "", 27, kAlphabetic, Keys("perez\r"), "PEREZ", 0},
      {"alphabetic refuses digits and punctuation", "", 27, kAlphabetic, Keys("A1-,.&?B\r"), "AB", 6},
      {"alphanumeric takes digits, dash, comma, point", "", 30, kAlphanumeric, Keys("ab 1-2,3.\r"), "AB 1-2,3.", 0},
      {"alphanumeric refuses & and other signs", "", 30, kAlphanumeric, Keys("A&?/\"B\r"), "AB", 4},
      {"accented letters other than the enye are refused", "", 27, kAlphabetic, Keys(Shown("AéÁB\r")), "AB", 2},
      {"Ñ and ñ come back as &", "", 27, kAlphabetic, Keys(Shown("peña MUÑOZ\r")), "PE&A MU&OZ", 0},
      {"spaces around and between words collapse", "", 27, kAlphabetic, Keys(" juan   ruiz \r"), "JUAN RUIZ", 0},
      {"spaces only come back empty", "", 27, kAlphabetic, Keys("    \r"), "", 0},
  };
  for (const auto& c : cases) ExpectFinished(c);
}

TEST(FieldEditor, FullFieldInBothModes) {
  // The limit counts characters, not keys: overwriting inside a full text keeps its length and is
  // allowed, while at the end it would add a seventh character and beeps.
  const FinishedCase cases[] = {
      {"insert mode beeps when full", "", 6, kAlphabetic, Keys("ABCDEFG\r"), "ABCDEF", 1},
      {"insert mode inside a full text beeps too", "ABCDEF", 6, kAlphabetic, Ext(kHome) + Keys("X\r"), "ABCDEF", 1},
      {"overwrite inside the text replaces", "ABCDEF", 6, kAlphabetic, Ext(kHome) + Ext(kInsert) + Keys("XY\r"),
       "XYCDEF", 0},
      {"overwrite at the end of a full text beeps", "ABCDEF", 6, kAlphabetic, Ext(kInsert) + Keys("X\r"), "ABCDEF", 1},
      {"a longer initial text is cut to the field", "ABCDEFGH", 6, kAlphabetic, Keys("\r"), "ABCDEF", 0},
  };
  for (const auto& c : cases) ExpectFinished(c);
}

// What the field looks like while the operator is still typing.
struct EditingCase {
  const char* what;
  std::string initial;
  KeyScript keys;
  std::string shown;  // UTF-8, the 12 cells from the field start
  // Counted from the field's first cell, so it equals the position in the text.
  int cursorOffset;
  platform::CursorShape cursor;
  int bells;
};

// These scripts hold no Enter, so the screen is seen as the last key left it. At first the text is
// drawn over the picture with nothing wiped; from the first key on, a redisplay also blanks the
// cell behind the text. That is why ABC with its A deleted shows two blanks: one from drawing BC,
// the other left from drawing ABC.
TEST(FieldEditor, ScreenWhileEditing) {
  const EditingCase cases[] = {
      {"the picture, the initial text and the cursor after it", "GARCIA", {}, "GARCIA░░░░░░", 6, kInsertCursor, 0},
      {"the first key blanks the initial text", "GARCIA", Keys("L"), "L     ░░░░░░", 1, kInsertCursor, 0},
      {"a refused first key leaves the field blank", "GARCIA", Keys("1"), "      ░░░░░░", 0, kInsertCursor, 1},
      {"each redisplay wipes one cell after the text", "", Keys("ABC"), "ABC ░░░░░░░░", 3, kInsertCursor, 0},
      {"a deletion leaves no trace", "", Keys("ABC") + Ext(kHome) + Ext(kDelete), "BC  ░░░░░░░░", 0, kInsertCursor, 0},
      {"ñ stays as typed while editing", "", Keys(Shown("peña")), "PEñA ░░░░░░░", 4, kInsertCursor, 0},
      {"Ins shows the overwrite cursor", "GARCIA", Ext(kInsert), "GARCIA ░░░░░", 6, kOverwriteCursor, 0},
      {"Ctrl+V twice is back to insert", "GARCIA", Keys("\x16\x16"), "GARCIA ░░░░░", 6, kInsertCursor, 0},
      {"Home puts the cursor at the field start", "GARCIA", Ext(kHome), "GARCIA ░░░░░", 0, kInsertCursor, 0},
  };
  for (const auto& c : cases) {
    ScreenRun run(c.keys, kRow, kColumn);
    std::optional<std::string> result =
        run.Run([&](console::Console& con) { return FieldEditor(con, c.initial, 27, kAlphabetic); });
    // A value here would mean that the editor returned without an Enter.
    EXPECT_FALSE(result.has_value()) << c.what;
    EXPECT_EQ(run.Field(12), Shown(c.shown)) << c.what << "\n" << run.vm.screen.Dump();
    EXPECT_EQ(run.CursorColumn(), kColumn + c.cursorOffset) << c.what;
    EXPECT_EQ(run.Cursor(), c.cursor) << c.what;
    EXPECT_EQ(run.Bells(), c.bells) << c.what;
    EXPECT_EQ(run.vm.screen.Attr(kRow, kColumn), platform::kNormalAttribute) << c.what;
  }
}

TEST(FieldEditor, EnterBlanksTheMessageRowsAndTheWholeArea) {
  ScreenRun run(Keys(" a  b \r"), 6, 46);
  for (int row = 18; row <= 21; ++row) console::WriteAt(run.console, row, 1, "MENSAJE");
  run.console.MoveCursor(6, 46);
  std::optional<std::string> result =
      run.Run([](console::Console& con) { return FieldEditor(con, "", 27, kAlphabetic); });
  EXPECT_EQ(result, "A B");
  // The last redisplay had left "A  B  " on the screen.
  EXPECT_EQ(run.Field(28), Pad("A B", 28));
  for (int row = 18; row <= 20; ++row) EXPECT_EQ(run.Row(row), std::string(80, ' ')) << row;
  EXPECT_EQ(run.vm.screen.Text(21, 1, 7), "MENSAJE");
}

// A single space at either end stays, as " A B " shows; removing those is not part of collapsing.
TEST(CollapseSpaces, RunsOfSpacesBecomeOne) {
  EXPECT_EQ(CollapseSpaces("JUAN   RUIZ"), "JUAN RUIZ");
  EXPECT_EQ(CollapseSpaces("A  B    C"), "A B C");
  EXPECT_EQ(CollapseSpaces("SIN DOBLES"), "SIN DOBLES");
  EXPECT_EQ(CollapseSpaces(" A B "), " A B ");
  EXPECT_EQ(CollapseSpaces(""), "");
}

// Random typing, Enter among it: whatever comes back holds only what the field
// may store, and nothing is drawn past the cell after the field.
struct FamilyMember {
  const char* name;
  int maxLength;
  // A plain function pointer, so the lambdas in the table must not capture anything; the length is
  // passed in instead.
  std::string (*edit)(console::Console&, int maxLength);
  // Tells whether a returned value keeps the field's rules; it is not asked about unfinished runs.
  bool (*storable)(const std::string& value);
  const char* likely;  // the keys typed most often
};

// True for an empty text as well, so the users below test the size along with it.
bool IsDigitText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Repeating a key in the last string makes it more frequent. The guide number lists 0 six times
// and 4 five times among 16 keys, so that groups such as 400 turn up by chance.
const FamilyMember kMembers[] = {
    {"FieldEditor alphanumeric", 30,
     [](console::Console& con, int n) { return FieldEditor(con, "", n, kAlphanumeric); },
     [](const std::string& v) {
       // The test for empty must come before front() and back(), which are undefined on an empty
       // string.
       return v.size() <= 30 && v.find("  ") == std::string::npos &&
              (v.empty() || (v.front() != ' ' && v.back() != ' ')) &&
              v.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-,. &") == std::string::npos;
     },
     "ABZahz09 -,.\xA4\xA5"},
    {"FieldEditor alphabetic", 27, [](console::Console& con, int n) { return FieldEditor(con, "", n, kAlphabetic); },
     [](const std::string& v) {
       return v.size() <= 27 && v.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ &") == std::string::npos;
     },
     "ABZahz09 -,.\xA4\xA5"},
    {"SocialSecurityNumberEditor", 10,
     [](console::Console& con, int n) { return SocialSecurityNumberEditor(con, "", n); },
     [](const std::string& v) { return v == "0" || (v.size() == 10 && IsDigitText(v)); }, "0123456789a."},
    {"PopulationKeyEditor", 18, [](console::Console& con, int n) { return PopulationKeyEditor(con, "", n); },
     [](const std::string& v) {
       // Empty is a valid answer here. Otherwise the size is tested first, which makes index 10,
       // the eleventh character, exist.
       return v.empty() ||
              (v.size() == 18 && v.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") == std::string::npos &&
               (v[10] == 'H' || v[10] == 'M'));
     },
     "0123456789ABHMZahmz\xA4"},
    {"GuideNumberEditor", 6, [](console::Console& con, int n) { return GuideNumberEditor(con, "", n); },
     [](const std::string& v) {
       // The third character may be a digit because overwrite mode adds no dash: both "12-400" and
       // "123400" can be stored.
       return v.size() == 6 && IsDigitText(v.substr(0, 2)) && (v[2] == '-' || (v[2] >= '0' && v[2] <= '9')) &&
              (v.substr(3) == "400" || v.substr(3) == "405" || v.substr(3) == "406");
     },
     "000000444445612-"},
    {"SalaryEditor", 7, [](console::Console& con, int n) { return SalaryEditor(con, "", n); },
     [](const std::string& v) { return v.size() == 6 && IsDigitText(v); }, "0123456789..a-"},
};

KeyScript RandomTyping(std::mt19937& random, const FamilyMember& member) {
  // Mostly what the field takes, so that values come out; then everything else.
  const std::string likely = member.likely;
  static const uint8_t kScanCodes[] = {kLeft, kRight, kHome, kEnd, kInsert, kDelete, kUp, kF1, 115, 116, 107};
  std::uniform_int_distribution<int> pick(0, 99), byte(0, 255);
  KeyScript keys;
  // More than twice the field's length, 22 keys for a length of 6, so that typing can also run
  // into a full field.
  int count = member.maxLength * 2 + 10;
  // One draw from 0 to 99 picks the group, and in the first two groups its remainder also picks
  // the key: 60 in 100 are likely keys, 10 extended keys, 10 Enter and 20 an arbitrary byte.
  for (int i = 0; i < count; ++i) {
    int p = pick(random);
    if (p < 60)
      keys.Key(std::string(1, likely[static_cast<size_t>(p) % likely.size()]));
    else if (p < 70)
      keys = keys + Ext(kScanCodes[static_cast<size_t>(p) % std::size(kScanCodes)]);
    else if (p < 80)
      keys.Key("\r");
    else
      keys.Key(std::string(1, static_cast<char>(byte(random))));
  }
  return keys;
}

TEST(EditorFamily, RandomTypingStoresOnlyWhatTheFieldTakes) {
  // The fixed seed repeats the same typing on each run with the same library. The members share
  // the generator, so changing one entry of the table changes the typing of those after it.
  std::mt19937 random(4);
  for (const FamilyMember& member : kMembers) {
    int returned = 0;
    for (int n = 0; n < 1500; ++n) {
      ScreenRun run(RandomTyping(random, member), 6, 20);
      // A marker to the right of the field: for a length of 6 the cells are columns 20 to 25 and
      // the marker is in column 28.
      console::WriteAt(run.console, 6, 20 + member.maxLength + 2, "#");
      run.console.MoveCursor(6, 20);
      auto value = run.Run([&](console::Console& con) { return member.edit(con, member.maxLength); });
      ASSERT_EQ(run.vm.screen.Text(6, 20 + member.maxLength + 2, 1), "#") << member.name << "\n"
                                                                          << run.vm.screen.Dump();
      // The keys ran out first. The marker has been checked by then, so unfinished runs count for
      // the drawing rule too.
      if (!value) continue;
      ++returned;
      ASSERT_TRUE(member.storable(*value)) << member.name << ": \"" << *value << "\"";
    }
    // Without a minimum the test would also pass if no run ever returned a value.
    EXPECT_GT(returned, 50) << member.name;
  }
}

}  // namespace
}  // namespace fields
