#include "core/movement_date.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(MovementDateCheck, AllowsFiveOnTheDateNumberNotFiveDays) {
  const struct {
    const char* date;
    platform::Date today;
    bool passes;
  } cases[] = {
      {"31011996", {28, 1, 1996}, true},    // 19960131 <= 19960128 + 5
      {"01021996", {28, 1, 1996}, false},   // four days ahead, but 19960201 > 19960133
      {"02011997", {31, 12, 1996}, false},  // one day ahead across the year
      {"15011996", {10, 1, 1996}, true},   {"16011996", {10, 1, 1996}, false},
      {"28011996", {28, 1, 1996}, true},   {"01011990", {28, 1, 1996}, true},  // the earliest year DateCheck takes
  };
  for (const auto& c : cases) EXPECT_EQ(MovementDateCheck(c.date, c.today), c.passes) << c.date;
}

TEST(MovementDateCheck, RefusesWhatTheCalendarRefuses) {
  const platform::Date farAhead{31, 12, 2099};
  EXPECT_TRUE(MovementDateCheck("29021996", farAhead));
  for (const char* date : {"29021997", "15031989", "31041996", "01131996", "00011996", "        ", "1501199"})
    EXPECT_FALSE(MovementDateCheck(date, farAhead)) << date;
}

}  // namespace
}  // namespace core
