#include "console/entry.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/virtual/virtual_machine.h"

namespace console {
namespace {

using platform::Ext;
using platform::KeyScript;
using platform::Keys;
using platform::VirtualMachine;

TEST(NumericEntry, AnswersAreZeroFilledAndCounted) {
  const struct {
    int mode, length;
    KeyScript keys;
    std::string text;
    float value;
    int bells;
  } cases[] = {
      {kDigitsOnly, 2, Keys("\r"), "00", 0, 0},
      {kDigitsOnly, 2, Keys("7\r"), "07", 7, 0},
      {kDigitsOnly, 1, Keys("a9\r"), "9", 9, 1},                             // letters beep
      {kDigitsOnly, 2, Keys("123\r"), "12", 12, 1},                          // past the end beeps until Enter
      {kDigitsOnly, 4, Keys("12\b3\r"), "0123", 123, 1},                     // Backspace beeps
      {kDigitsOnly, 4, Keys("12") + Ext(platform::kLeft) + Keys("\r"), "0012", 12, 1},
      {kDigitsOnly, 3, Keys("45\x1b" "6\r"), "006", 6, 0},                   // Esc starts over
      {kDigitsOrEmpty, 8, Keys("15011996\r"), "15011996", 15011996, 0},
      {kLetterFirst, 10, Keys("a123\r"), "A123000000", 5, 0},                // the letter keeps the value
      {kLetterFirst, 10, Keys("12345\r"), "0000012345", 5, 0},
      {kLetterFirst, 10, Keys("\r"), "0000000000", 5, 0},
      {kLetterFirst, 10, Keys("1a\r"), "0000000001", 5, 1},                  // a letter only first
  };
  for (const auto& c : cases) {
    VirtualMachine vm(c.keys);
    Console con(vm.screen, vm.keyboard);
    EntryAnswer answer{"", 5};
    NumericEntry(con, answer, c.mode, c.length, 7, 41);
    EXPECT_EQ(answer.text, c.text);
    EXPECT_EQ(answer.value, c.value) << c.text;
    EXPECT_EQ(vm.screen.bells, c.bells) << c.text;
    EXPECT_EQ(vm.screen.Text(7, 41, c.length), c.text);
    EXPECT_FALSE(vm.screen.Cursor().visible);
  }
}

TEST(NumericEntry, ImmediateEnterInModeOneLeavesFieldAndValueAlone) {
  VirtualMachine vm(Keys("\r"));
  Console con(vm.screen, vm.keyboard);
  WriteAt(con, 16, 46, "15011996");
  EntryAnswer answer{"", 42};
  NumericEntry(con, answer, kDigitsOrEmpty, 8, 16, 46);
  EXPECT_EQ(answer.text, "");
  EXPECT_EQ(answer.value, 42);
  EXPECT_EQ(vm.screen.Text(16, 46, 8), "15011996");
}

TEST(NumericEntry, ModeOneBlanksTheFieldOnTheFirstKey) {
  VirtualMachine vm(Keys("3\r"));
  Console con(vm.screen, vm.keyboard);
  WriteAt(con, 16, 46, "15011996");
  EntryAnswer answer;
  NumericEntry(con, answer, kDigitsOrEmpty, 8, 16, 46);
  EXPECT_EQ(answer.text, "00000003");
}

TEST(NumericEntry, EscInModeOneTurnsAnImmediateEnterIntoZeros) {
  VirtualMachine vm(Keys("\x1b\r"));
  Console con(vm.screen, vm.keyboard);
  EntryAnswer answer;
  NumericEntry(con, answer, kDigitsOrEmpty, 8, 16, 46);
  EXPECT_EQ(answer.text, "00000000");
  EXPECT_EQ(answer.value, 0);
}

TEST(NumericEntry, WaitsWithTheEntryCursorOnTheNextPosition) {
  VirtualMachine vm(Keys("12"));
  Console con(vm.screen, vm.keyboard);
  EntryAnswer answer;
  EXPECT_THROW(NumericEntry(con, answer, kDigitsOnly, 4, 4, 67), platform::ProgramEnded);
  EXPECT_EQ(vm.screen.CursorRow(), 4);
  EXPECT_EQ(vm.screen.CursorColumn(), 69);
  EXPECT_EQ(vm.screen.Cursor(), (platform::CursorShape{true, 7, 9}));
}

TEST(PositionalEntry, AnswersHaveExactlyTheLengthAsked) {
  const struct {
    int length;
    KeyScript keys;
    std::string text;
    int bells;
  } cases[] = {
      {1, Keys("s\r"), "S", 0},
      {1, Keys("\r"), " ", 0},
      {1, Keys("n") + Ext(platform::kLeft) + Keys("s\r"), "S", 0},  // back and replace
      {1, Keys("\b"), " ", 1},                                        // Backspace at the start beeps
      {10, Keys("ab-1,\"x\r"), "AB-1,\"X   ", 0},
      {3, Keys("abc") + Keys("\b\b") + Keys("\r"), "ABC", 0},           // stepping back erases nothing
      {2, Keys("x\xA4y\r"), "XY", 1},                                 // bytes above 126 beep
      {2, Ext(platform::kHome) + Keys("ok\r"), "OK", 1},
      {2, Keys("ab\x1b" "c\r"), "C ", 0},
      {2, Keys("abc\r"), "AB", 1},
      {3, Keys("a") + Ext(platform::kRight) + Ext(platform::kRight) + Ext(platform::kRight) + Keys("\r"), "A  ", 2},  // Right stops at the last position
  };
  for (const auto& c : cases) {
    VirtualMachine vm(c.keys + Keys("\r"));
    Console con(vm.screen, vm.keyboard);
    EXPECT_EQ(PositionalEntry(con, c.length, 10, 46), c.text);
    EXPECT_EQ(vm.screen.Text(10, 46, c.length), c.text);
    EXPECT_EQ(vm.screen.bells, c.bells) << c.text;
    EXPECT_FALSE(vm.screen.Cursor().visible);
  }
}

TEST(ConfirmPrompt, TakesOnlySOrNAndLeavesTheCursorVisibleWhereItWas) {
  VirtualMachine vm(Keys("x1\rn"));
  Console con(vm.screen, vm.keyboard);
  con.MoveCursor(3, 7);
  EXPECT_EQ(ConfirmPrompt(con, "DATOS CORRECTOS ? [S/N] :[ ]", 11, 14), 'N');
  EXPECT_EQ(vm.screen.Text(11, 14, 28), "DATOS CORRECTOS ? [S/N] :[N]");
  EXPECT_EQ(vm.screen.bells, 3);
  EXPECT_EQ(con.Row(), 3);
  EXPECT_EQ(con.Column(), 7);
  EXPECT_TRUE(vm.screen.Cursor().visible);
}

TEST(ConfirmPrompt, LowerCaseSIsYes) {
  VirtualMachine vm(Keys("s"));
  Console con(vm.screen, vm.keyboard);
  EXPECT_EQ(ConfirmPrompt(con, "LA MISMA FECHA ? [S/N] :[ ]", 14, 15), 'S');
}

TEST(DateCheck, FollowsTheCalendarFrom1990) {
  const struct {
    const char* date;
    bool valid;
  } cases[] = {
      {"29021996", true},  {"29021997", false}, {"31041996", false}, {"30041996", true},
      {"01131996", false}, {"01001996", false}, {"15031989", false}, {"00011996", false},
      {"31121990", true},  {"32011996", false}, {"28022001", true},  {"29022000", true},
  };
  for (const auto& c : cases) EXPECT_EQ(DateCheck(c.date), c.valid) << c.date;
}

}  // namespace
}  // namespace console
