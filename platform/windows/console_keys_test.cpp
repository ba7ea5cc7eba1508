#include "platform/windows/console_keys.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "platform/keys.h"

namespace platform {
namespace {

std::string Byte(uint8_t b) { return std::string(1, static_cast<char>(b)); }

TEST(KeyFor, GivesTheKeysTheTerminalDecoderGivesForTheSamePresses) {
  // These are the left-hand Ctrl and Alt; the Ctrl+Home row and the AltGr rows use right-hand
  // bits, so both sides are tried.
  constexpr uint32_t kCtrl = LEFT_CTRL_PRESSED, kAlt = LEFT_ALT_PRESSED, kShift = SHIFT_PRESSED;
  struct Case {
    const char* what;
    // Filled in the order down, virtual key, scan code, character, controls; repeat keeps its
    // default of 1. KeyFor does not read the scan code, so a wrong one here would not fail a row.
    KeyPress press;
    std::string key;
  } cases[] = {
      {"a letter", {true, 'A', 30, u'a', 0}, "a"},
      {"a capital", {true, 'A', 30, u'A', kShift}, "A"},
      {"n with tilde", {true, VK_OEM_3, 39, u'ñ', 0}, Byte(164)},
      {"an accented vowel", {true, 'E', 18, u'é', 0}, Byte(130)},
      {"Enter", {true, VK_RETURN, 28, u'\r', 0}, Byte(kEnter)},
      {"Esc", {true, VK_ESCAPE, 1, 27, 0}, Byte(kEscape)},
      {"Backspace", {true, VK_BACK, 14, 8, 0}, Byte(kBackspace)},
      {"Ctrl+Backspace", {true, VK_BACK, 14, 127, kCtrl}, Byte(kBackspace)},
      {"Tab", {true, VK_TAB, 15, u'\t', 0}, Byte(kTab)},
      {"Shift+Tab", {true, VK_TAB, 15, u'\t', kShift}, ExtendedKey(kShiftTab)},
      {"Ctrl+C as a key", {true, 'C', 46, 3, kCtrl}, Byte(3)},
      {"Ctrl+Space", {true, VK_SPACE, 57, u' ', kCtrl}, ExtendedKey(kCtrlSpace)},
      {"Left", {true, VK_LEFT, 75, 0, ENHANCED_KEY}, ExtendedKey(kLeft)},
      {"Ctrl+Left", {true, VK_LEFT, 75, 0, kCtrl}, ExtendedKey(kCtrlLeft)},
      {"Right", {true, VK_RIGHT, 77, 0, 0}, ExtendedKey(kRight)},
      {"Ctrl+Right", {true, VK_RIGHT, 77, 0, kCtrl}, ExtendedKey(kCtrlRight)},
      {"Home", {true, VK_HOME, 71, 0, 0}, ExtendedKey(kHome)},
      {"Ctrl+Home", {true, VK_HOME, 71, 0, RIGHT_CTRL_PRESSED}, ExtendedKey(kCtrlHome)},
      {"End", {true, VK_END, 79, 0, 0}, ExtendedKey(kEnd)},
      {"Ctrl+End", {true, VK_END, 79, 0, kCtrl}, ExtendedKey(kCtrlEnd)},
      {"Insert", {true, VK_INSERT, 82, 0, 0}, ExtendedKey(kInsert)},
      {"Delete", {true, VK_DELETE, 83, 0, 0}, ExtendedKey(kDelete)},
      {"Up", {true, VK_UP, 72, 0, 0}, ExtendedKey(kUp)},
      {"Page Down", {true, VK_NEXT, 81, 0, 0}, ExtendedKey(kPageDown)},
      {"F1", {true, VK_F1, 59, 0, 0}, ExtendedKey(kF1)},
      {"F10", {true, VK_F10, 68, 0, 0}, ExtendedKey(kF1 + 9)},
      {"F12", {true, VK_F12, 88, 0, 0}, ExtendedKey(kF12)},
      {"Alt+X", {true, 'X', 45, u'x', kAlt}, ExtendedKey(45)},
      {"Alt+Q", {true, 'Q', 16, u'q', kAlt}, ExtendedKey(16)},
      {"Alt+1", {true, '1', 2, u'1', kAlt}, ExtendedKey(120)},
      {"AltGr+2 typing @", {true, '2', 3, u'@', RIGHT_ALT_PRESSED | kCtrl}, "@"},
      {"a character without a CP437 byte", {true, 'E', 18, u'€', RIGHT_ALT_PRESSED | kCtrl}, ExtendedKey(kUnknownKey)},
      {"F13", {true, VK_F13, 100, 0, 0}, ExtendedKey(kUnknownKey)},
      {"a key release", {false, 'A', 30, u'a', 0}, ""},
      {"Shift alone", {true, VK_SHIFT, 42, 0, kShift}, ""},
      {"Alt alone", {true, VK_MENU, 56, 0, kAlt}, ""},
      {"Caps Lock", {true, VK_CAPITAL, 58, 0, CAPSLOCK_ON}, ""},
      {"a dead accent waiting for its letter", {true, VK_OEM_7, 40, 0, 0}, ""},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the label tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(KeyFor(c.press), c.key) << c.what;
}

// Alt held while a code is typed on the keypad, then released: Windows hands
// the code's character over with the release of Alt, and the keypad presses
// in between type nothing.
TEST(KeyFor, AnAltCodeTypesItsCharacterOnTheReleaseOfAlt) {
  constexpr uint32_t kAlt = LEFT_ALT_PRESSED, kNumLock = NUMLOCK_ON;
  struct Case {
    const char* what;
    std::vector<KeyPress> presses;
    std::string keys;
  } cases[] = {
      {"Alt+165 for N with tilde",
       {{true, VK_MENU, 56, 0, kAlt | kNumLock}, {true, VK_NUMPAD1, 79, 0, kAlt | kNumLock},
        {false, VK_NUMPAD1, 79, 0, kAlt | kNumLock}, {true, VK_NUMPAD6, 77, 0, kAlt | kNumLock},
        {false, VK_NUMPAD6, 77, 0, kAlt | kNumLock}, {true, VK_NUMPAD5, 76, 0, kAlt | kNumLock},
        {false, VK_NUMPAD5, 76, 0, kAlt | kNumLock}, {false, VK_MENU, 56, u'Ñ', kNumLock}},
       Byte(165)},
      {"Alt+0209 with NumLock off: the keypad's Ins, End, PgDn, Ins",
       {{true, VK_MENU, 56, 0, kAlt}, {true, VK_INSERT, 82, 0, kAlt}, {false, VK_INSERT, 82, 0, kAlt},
        {true, VK_NEXT, 81, 0, kAlt}, {false, VK_NEXT, 81, 0, kAlt}, {true, VK_INSERT, 82, 0, kAlt},
        {false, VK_INSERT, 82, 0, kAlt}, {true, VK_PRIOR, 73, 0, kAlt}, {false, VK_PRIOR, 73, 0, kAlt},
        {false, VK_MENU, 56, u'Ñ', 0}},
       Byte(165)},
      {"Alt+130 for e with acute", {{true, VK_NUMPAD1, 79, 0, kAlt}, {false, VK_MENU, 56, u'é', 0}}, Byte(130)},
      {"Alt released after Alt+X", {{true, 'X', 45, u'x', kAlt}, {false, VK_MENU, 56, 0, 0}}, ExtendedKey(45)},
      {"Alt+Home on the editing block stays Home", {{true, VK_HOME, 71, 0, kAlt | ENHANCED_KEY}}, ExtendedKey(kHome)},
      {"an Alt code without a CP437 byte", {{false, VK_MENU, 56, u'€', 0}}, ExtendedKey(kUnknownKey)},
  };
  for (const Case& c : cases) {
    std::string keys;
    for (const KeyPress& press : c.presses) keys += KeyFor(press);
    EXPECT_EQ(keys, c.keys) << c.what;
  }
}

}  // namespace
}  // namespace platform
