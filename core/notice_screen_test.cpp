#include "core/notice_screen.h"

#include <gtest/gtest.h>

#include "core/test_session.h"

namespace core {
namespace {

using test::Keys;
using test::TestSession;

// Counts each field it types, in order, and leaves the notice on "0".
std::string typed;
bool Typing(CaptureSession& s, const NoticeField& f) {
  // Logged before the entry is read, so an abandoned field also appears in the order.
  typed += std::to_string(f.dataNumber) + " ";
  std::string code = console::PositionalEntry(s.console, 1, f.place.row, 46);
  if (code == "0") return false;
  s.notice.Set(f.stored.offset, f.stored.length, code);
  return true;
}

// Field 1 asks field 3, which stands last in the table, so a pass that ignored followers would
// give 1 2 3 and not the expected 1 3 2.
constexpr NoticeField kFields[] = {
    {.dataNumber = 1, .labelColumn = 20, .label = "UNO", .stored = {0, 1}, .type = Typing, .place = {.row = 4},
     .alsoAsks = 3},
    {.dataNumber = 2, .labelColumn = 20, .label = "DOS", .stored = {92, 6}, .type = Typing, .place = {.row = 5},
     .shown = StoredShown::kSalaryWithPoint},
    {.dataNumber = 3, .labelColumn = 20, .label = "TRES", .stored = {98, 6}, .type = Typing, .place = {.row = 6},
     .shown = StoredShown::kSalaryWithPointOrZero, .clearsMessageRowsAfter = true},
};
constexpr NoticeConstant kConstants[] = {{{104, 3}, "ABC"}};
constexpr NoticeScreen kScreen{.fields = kFields, .commonDateRow = 6, .constants = kConstants};

// The check every notice screen's table passes when the program is built: a
// field stored past byte 157 of the record, or on no row of the screen, stops
// the build (core/checked_table.h).
constexpr NoticeField kStoredPastTheRecord[] = {{.dataNumber = 1, .stored = {150, 8}, .place = {.row = 4}}};
constexpr NoticeField kBelowTheScreen[] = {{.dataNumber = 1, .stored = {0, 10}, .place = {.row = 26}}};
static_assert(Fits(std::span<const NoticeField>(kFields)));
static_assert(!Fits(std::span<const NoticeField>(kStoredPastTheRecord)));
static_assert(!Fits(std::span<const NoticeField>(kBelowTheScreen)));

ProgramProfile Profile() {
  ProgramProfile p = test::TinyProfile();
  p.noticeScreen = &kScreen;
  return p;
}

TEST(NoticeScreenTable, TheHighestDataNumberIsTheTablesOwn) {
  EXPECT_EQ(Profile().HighestDataNumber(), 3);
  EXPECT_EQ(ProgramProfile{}.HighestDataNumber(), 0);
}

TEST(NoticeScreenTable, TheInOrderPassTypesAFollowerRightAfterItsLeaderOnce) {
  const ProgramProfile profile = Profile();
  const struct {
    const char* what;
    platform::KeyScript keys;
    int correcting;  // 0: the in-order pass
    bool kept;
    std::string order;
  } cases[] = {
      {"in order", Keys("1\r2\r3\r"), 0, true, "1 3 2 "},
      {"0 leaves the notice before its follower", Keys("0\r"), 0, false, "1 "},
      {"correcting the leader types its follower too", Keys("1\r2\r"), 1, true, "1 3 "},
      {"correcting the follower types it alone", Keys("2\r"), 3, true, "3 "},
      {"a number without a field types nothing", {}, 9, true, ""},
  };
  for (const auto& c : cases) {
    TestSession t(profile, c.keys);
    // The log is global and would otherwise carry over from the case before.
    typed.clear();
    bool kept = false;
    t.session.correcting = c.correcting;
    EXPECT_TRUE(t.Run([&](CaptureSession& s) { kept = c.correcting == 0 ? CaptureAllFields(s) : CorrectField(s); }))
        << c.what;
    EXPECT_EQ(kept, c.kept) << c.what;
    EXPECT_EQ(typed, c.order) << c.what;
  }
}

TEST(NoticeScreenTable, AFieldThatSaysSoClearsTheMessageRowsOnceTyped) {
  const ProgramProfile profile = Profile();  // the session holds it by reference
  for (int correcting : {2, 3}) {
    TestSession t(profile, Keys("5\r"));
    // Row 20 lies within the message rows 18 to 21. Field 3 clears them after its value and field
    // 2 does not, so the text survives only the first round.
    console::WriteAt(t.console, 20, 1, "MENSAJE");
    t.session.correcting = correcting;
    EXPECT_TRUE(t.Run([](CaptureSession& s) { CorrectField(s); }));
    EXPECT_EQ(t.At(20, 1, 7), correcting == 3 ? "       " : "MENSAJE") << correcting;
  }
}

TEST(NoticeScreenTable, AStoredNoticeShowsEachValueAsItsRowSays) {
  const ProgramProfile profile = Profile();
  const struct {
    std::string salary, second, shownSalary, shownSecond;
  } cases[] = {
      {"012345", "008500", ":[ 0123.45 ]", ":[ 0085.00 ]"},
      {"000000", "000000", ":[ 0000.00 ]", ":[      0 ]"},
  };
  for (const auto& c : cases) {
    TestSession t(profile);
    t.session.notice.Set(0, 1, "7");
    t.session.notice.Set(92, 6, c.salary);
    t.session.notice.Set(98, 6, c.second);
    ShowStoredNotice(t.session);
    EXPECT_EQ(t.At(4, 43, 6), ":[ 7 ]");
    EXPECT_EQ(t.At(5, 43, 12), c.shownSalary);
    EXPECT_EQ(t.At(6, 43, 12), test::Pad(c.shownSecond, 12));
    EXPECT_EQ(t.session.notice.Field(104, 3), "ABC") << "the constants go with a notice shown for correction";
  }
}

TEST(NoticeScreenTable, LabelsAndTheCommonDateOnlyWhenOneIsSet) {
  const ProgramProfile profile = Profile();
  for (const std::string& date : {std::string(8, ' '), std::string("15011996")}) {
    TestSession t(profile);
    t.session.commonMovementDate = date;
    DrawNoticeLabels(t.session);
    EXPECT_EQ(t.At(4, 20, 3), "UNO");
    EXPECT_EQ(t.At(6, 20, 4), "TRES");
    EXPECT_EQ(t.At(6, 43, 14), test::Pad(date == "15011996" ? ":[ 15011996 ]" : "", 14));
  }
}

}  // namespace
}  // namespace core
