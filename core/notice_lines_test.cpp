#include "core/notice_lines.h"

#include <gtest/gtest.h>

#include "core/checked_table.h"
#include "core/test_employer.h"

namespace core {
namespace {

TEST(SummaryLine, CarriesTheCountAndTheGuideNumber) {
  static const struct {
    int count;
    std::string_view digits;
  } cases[] = {{0, "000000"}, {7, "000007"}, {1234, "001234"}, {32767, "032767"}};
  for (const auto& c : cases) {
    std::string line = SummaryLine(test::SampleEmployer(), c.count);
    // The widths add up to 168: 13 asterisks, 43 blanks, the count in columns 57 to 62, 71 blanks,
    // the guide number in 134 to 138, 29 blanks and the closing 9.
    EXPECT_EQ(line, "*************" + std::string(43, ' ') + std::string(c.digits) + std::string(71, ' ') + "12400" +
                        std::string(29, ' ') + "9");
    EXPECT_EQ(line.substr(10, 3), "***");  // what the listing recognises it by
  }
}

TEST(NoticeLine, PlacesSpansAndConstantsBetweenTheEmployerAndTheNine) {
  Record notice;
  notice.Set(0, 10, "1234567890");
  notice.Set(20, 3, "ABC");
  static constexpr LinePiece pieces[] = {{12, {0, 10}}, {100, {20, 3}}, {132, {}, "07"}};
  const std::string line = BuildNoticeLine(pieces, test::SampleEmployer(), notice);
  ASSERT_EQ(line.size(), kDisketteLineLength);
  std::string expected(kDisketteLineLength, ' ');
  expected.replace(0, 21, "A1234567895" "1234567890");
  expected.replace(99, 3, "ABC");
  expected.replace(131, 7, "0712400");
  expected.back() = '9';
  EXPECT_EQ(line, expected);
}

TEST(NoticeLine, HeaderFieldsOfTheWrongWidthAreCutOrPadded) {
  EmployerHeader h = test::SampleEmployer();
  h.registration = "LONGER-THAN-TEN";
  h.guideFirst = "1";
  h.guideSecond = "45678";
  const std::string line = BuildNoticeLine({}, h, Record{});
  // Ten characters of the registration are kept, so the check digit 5 still lands at index 10.
  EXPECT_EQ(line.substr(0, 11), "LONGER-THA5");
  EXPECT_EQ(line.substr(133, 5), "1 456");
  EXPECT_EQ(line.size(), kDisketteLineLength);
}

TEST(RecordSpans, JoinedSpansCopyTheSameBytesAsTheFields) {
  static constexpr RecordSpan fields[] = {{0, 10}, {10, 1}, {20, 5}, {25, 5}, {40, 2}};
  // 0+10 meets 10 and 20+5 meets 25, so the five fields become the runs {0, 11}, {20, 10} and {40,
  // 2}.
  static constexpr auto joined = Joined(fields);
  static_assert(joined.count == 3);
  Record from;
  for (int i = 0; i < kRecordLength; ++i) from.bytes[static_cast<size_t>(i)] = static_cast<char>('A' + i % 26);
  Record byField, byRun;
  CopySpans(fields, from, byField);
  CopySpans(joined.Runs(), from, byRun);
  EXPECT_EQ(byField, byRun);
  EXPECT_EQ(byRun.bytes.substr(11, 9), std::string(9, ' '));  // between the spans, untouched
  BlankSpans(fields, byRun);
  EXPECT_EQ(byRun, Record{});
}

// The checks every profile's tables pass when the program is built
// (core/checked_table.h), on tables that sit at the edge and one past it.
constexpr LinePiece kEndsAt168[] = {{160, {}, "123456789"}};
constexpr LinePiece kEndsAt169[] = {{161, {}, "123456789"}};
constexpr LinePiece kSpanEndsAt169[] = {{160, {148, 10}}};
constexpr LinePiece kSpanPastTheRecord[] = {{12, {150, 10}}};
constexpr LinePiece kAtPositionZero[] = {{0, {}, "1"}};
constexpr RecordSpan kEndsAt157[] = {{0, 92}, {150, 7}};
constexpr RecordSpan kEndsAt158[] = {{151, 7}};
constexpr RecordSpan kNegative[] = {{-1, 2}};
static_assert(Fits(std::span<const LinePiece>(kEndsAt168)));
static_assert(!Fits(std::span<const LinePiece>(kEndsAt169)));
static_assert(!Fits(std::span<const LinePiece>(kSpanEndsAt169)));
static_assert(!Fits(std::span<const LinePiece>(kSpanPastTheRecord)));
static_assert(!Fits(std::span<const LinePiece>(kAtPositionZero)));
static_assert(Fits(std::span<const RecordSpan>(kEndsAt157)));
static_assert(!Fits(std::span<const RecordSpan>(kEndsAt158)));
static_assert(!Fits(std::span<const RecordSpan>(kNegative)));

TEST(ProfileTables, ALineThatFitsIsHeldAndBuildsWithinItsLength) {
  constexpr Checked<std::span<const LinePiece>> checked = kEndsAt168;
  const std::string line = BuildNoticeLine(checked.table(), test::SampleEmployer(), Record{});
  EXPECT_EQ(line.size(), kDisketteLineLength);
  EXPECT_EQ(line.substr(159, 9), "123456789") << "the piece ends on the final position";
}

}  // namespace
}  // namespace core
