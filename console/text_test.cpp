#include "console/text.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(Trimming, TakesOnlySpacesFromTheEndsAndKeepsThoseInside) {
  const struct {
    std::string text;
    std::string both;
    std::string right;
  } cases[] = {
      {"", "", ""},
      {"     ", "", ""},
      {"  3 ", "3", "  3"},
      {"ACME SA   ", "ACME SA", "ACME SA"},
      {" DE  LA ", "DE  LA", " DE  LA"},
      // A tab or the CP437 blank 255 is a character the operator typed.
      {"\t1\t", "\t1\t", "\t1\t"},
      {"\xFF" "A \xFF", "\xFF" "A \xFF", "\xFF" "A \xFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Trimmed(c.text), c.both) << '"' << c.text << '"';
    EXPECT_EQ(TrimmedRight(c.text), c.right) << '"' << c.text << '"';
  }
}

TEST(ScreenDate, IsTwoDigitDayAndMonthAndFourDigitYearInTenColumns) {
  const struct {
    platform::Date date;
    std::string shown;
  } cases[] = {
      {{28, 1, 1996}, "28-01-1996"},
      {{1, 12, 2000}, "01-12-2000"},
      {{31, 12, 999}, "31-12-0999"},
      // A clock set past the year 9999 must not push the title row out of place.
      {{5, 6, 12026}, "05-06-2026"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenDate(c.date), c.shown);
}

}  // namespace
}  // namespace console
