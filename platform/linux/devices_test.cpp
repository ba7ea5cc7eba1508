/*
 * Exercises date parsing, sibling paths, the speaker and the clock without a terminal and without
 * starting a program. Flushes and bells are counted on a virtual screen, and the speaker's wait is
 * read back from a fixed clock. Only the unpinned date test depends on the real time.
 */
#include "platform/linux/devices.h"

#include <gtest/gtest.h>

#include <tuple>

#include "platform/virtual/virtual_machine.h"

namespace platform {
namespace {

TEST(ParseToday, TakesOnlyRealCalendarDays) {
  static const struct {
    const char* text;
    std::optional<Date> date;
  } cases[] = {
      {"28011996", Date{28, 1, 1996}},
      {"29022000", Date{29, 2, 2000}},  // divisible by 400: a leap year
      {"29021996", Date{29, 2, 1996}},
      {"31122024", Date{31, 12, 2024}},
      {"29021900", std::nullopt},  // divisible by 100 only
      {"31042024", std::nullopt},
      {"00012024", std::nullopt},
      {"01132024", std::nullopt},
      {"1012024", std::nullopt},
      {"2801199X", std::nullopt},
      {"", std::nullopt},
      {"28-01-1996", std::nullopt},
  };
  for (const auto& c : cases) {
    std::optional<Date> got = ParseToday(c.text);
    EXPECT_EQ(got.has_value(), c.date.has_value()) << c.text;
    // Presence was compared above; the fields are read only when both dates exist, so a mismatch
    // is reported without dereferencing an empty optional.
    if (got && c.date) {
      EXPECT_EQ(std::tie(got->day, got->month, got->year), std::tie(c.date->day, c.date->month, c.date->year))
          << c.text;
    }
  }
}

TEST(SiblingProgramPath, LowerCasedNameBesideTheRunningExecutable) {
  EXPECT_EQ(SiblingProgramPath("/opt/avisos/bin/veltram", "PELDRANO"), "/opt/avisos/bin/peldrano");
  EXPECT_EQ(SiblingProgramPath("/opt/avisos/bin/peldrano", "VELTRAM"), "/opt/avisos/bin/veltram");
  // The only slash is at index 0 and is kept, so the root directory works like any other.
  EXPECT_EQ(SiblingProgramPath("/veltram", "ZIZOD"), "/zizod");
}

TEST(SiblingProgramPath, RefusesNamesThatCouldLeaveTheDirectory) {
  // One character outside letters, digits, "_" and "-" refuses the whole name; "VELTRAM.EXE" fails
  // on its dot alone.
  for (const char* name : {"", "../bin/sh", "/bin/sh", "A B", "VELTRAM.EXE", "..", "PEL\nDRANO"})
    EXPECT_EQ(SiblingProgramPath("/opt/avisos/bin/veltram", name), "") << name;
  EXPECT_EQ(SiblingProgramPath("veltram", "PELDRANO"), "") << "no directory known";
}

// Counts flushes so that a test can tell whether the screen was shown.
struct CountingScreen : VirtualScreen {
  void Flush() override { ++flushes; }
  int flushes = 0;
};

TEST(TerminalSpeaker, RingsOnceAndWaitsOutTheTone) {
  CountingScreen screen;
  FixedClock clock;
  TerminalSpeaker speaker(screen, clock);
  speaker.Tone(100, 5);
  EXPECT_EQ(screen.bells, 1);
  // 50000 / 182 is about 274.7, and integer division drops the fraction.
  EXPECT_EQ(clock.pausedMilliseconds, 274) << "5 ticks of 1/18.2 s";
  speaker.Tone(100, 0);
  // The count is cumulative: a tone of zero length still rings once.
  EXPECT_EQ(screen.bells, 2);
}

TEST(SystemClock, PinnedDateAndPauseShowsTheScreenFirst) {
  CountingScreen screen;
  SystemClock clock(screen, Date{31, 12, 1999});
  Date today = clock.Today();
  EXPECT_EQ(std::tie(today.day, today.month, today.year), std::make_tuple(31, 12, 1999));
  // A zero pause returns without sleeping but still flushes, which keeps the test immediate.
  clock.Pause(0);
  EXPECT_EQ(screen.flushes, 1) << "a blinking message must reach the terminal before the wait";
}

TEST(SystemClock, UnpinnedDateIsAPlausibleToday) {
  CountingScreen screen;
  Date today = SystemClock(screen, std::nullopt).Today();
  // The real date can only be bounded. A year missing its 1900 offset would show here as a number
  // such as 124.
  EXPECT_GE(today.year, 2024);
  EXPECT_GE(today.month, 1);
  EXPECT_LE(today.month, 12);
  EXPECT_GE(today.day, 1);
  EXPECT_LE(today.day, 31);
}

}  // namespace
}  // namespace platform
