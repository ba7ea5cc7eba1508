#include "core/listing.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(ListingSalary, ShownWithPointOrLeftBlankWhenNotAboveZero) {
  static const struct {
    std::string_view stored, printed;
  } cases[] = {
      {"012345", " $ 0123.45   "}, {"008500", " $ 0085.00   "}, {"000000", "             "},
      {"      ", "             "}, {"12", "             "},
  };
  for (const auto& c : cases) {
    std::string blank(13, ' ');
    PutSalary(blank, 0, c.stored);
    EXPECT_EQ(blank, c.printed) << c.stored;
  }
  EXPECT_EQ(SalaryWithPoint("123450"), "1234.50");
}

TEST(ListingDetail, AShortLineIsPaddedSoEveryColumnIsWhole) {
  static constexpr ListingColumn columns[] = {{0, 12, 21}, {12, 160, 167}};
  static constexpr DetailLayout layout{.width = 80, .copied = columns, .fullNameAt = 25};
  std::string diskette = "A1234567895" "1234567890" "3" "GARCIA";
  diskette.resize(49, ' ');
  diskette += "LOPEZ";  // cut short in the maternal surname
  const std::string line = BuildDetailLine(layout, 7, diskette);
  EXPECT_EQ(line.substr(0, 4), "   7");
  EXPECT_EQ(line.substr(4, 10), "1234567890");
  EXPECT_EQ(line.substr(16, 8), std::string(8, ' '));
  EXPECT_EQ(line.substr(29, 13), "GARCIA LOPEZ ");
  EXPECT_EQ(line.size(), 84u);
}

TEST(ListingPageHeader, NineLinesWithTheNumbersLineInThreeParts) {
  static constexpr PageHeaderLayout layout{
      .title = "TITULO ",
      .namePattern = "EMPRESA : &",
      .registrationPattern = "REGISTRO : &  ",  // takes the registration number alone
      .guidePattern = "GUIA : &-&  ",
      .pagePattern = "HOJA:###",
      .columnHeadings = {"A", "B", "C"},
  };
  ReportInputs in;
  in.employerName = "ACME";
  in.registration = "A123456789";
  in.checkDigit = "5";
  in.guideFirst = "12";
  in.guideSecond = "400";
  in.screenDate = "28-01-1996";
  const struct {
    int page;
    std::string numbers;
  } cases[] = {
      {1, "REGISTRO : A123456789  GUIA : 12-400  HOJA:  1"},
      {1000, "REGISTRO : A123456789  GUIA : 12-400  HOJA:%1000"},
  };
  for (const auto& c : cases) {
    in.page = c.page;
    const std::vector<std::string> lines = BuildPageHeader(layout, in);
    const std::vector<std::string> expected = {"TITULO 28-01-1996", "", "EMPRESA : ACME", c.numbers, "", "", "A",
                                               "B", "C"};
    EXPECT_EQ(lines, expected) << c.page;
  }
}

// The detail layout's check (core/checked_table.h) at its edges.
constexpr ListingColumn kToTheWidth[] = {{.at = 60, .first = 12, .last = 21}};
constexpr ListingColumn kPastTheWidth[] = {{.at = 61, .first = 12, .last = 21}};
constexpr ListingColumn kTheFinalNine[] = {{.at = 0, .first = 168, .last = 168}};
static_assert(Fits(DetailLayout{.width = 70, .copied = kToTheWidth, .fullNameAt = 0}));
static_assert(!Fits(DetailLayout{.width = 70, .copied = kPastTheWidth, .fullNameAt = 0}));
static_assert(!Fits(DetailLayout{.width = 70, .copied = kTheFinalNine, .fullNameAt = 0}));
static_assert(!Fits(DetailLayout{.width = 70, .fullNameAt = 21}), "the full name's 50 columns");
static_assert(!Fits(DetailLayout{.width = 70, .fullNameAt = 0, .salaryAt = 58}), "the salary's 13 columns");
static_assert(Fits(DetailLayout{.width = 70, .fullNameAt = 0, .salaryAt = 57}));

}  // namespace
}  // namespace core
