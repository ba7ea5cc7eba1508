// The console's keyboard on a real console: key events are put into the
// console's input as the keyboard would put them, and read back as keys.
// Needs a console (wine gives one on a terminal), so it is run by the wine
// checks inside a pseudo-terminal rather than by ctest.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/windows/console.h"

namespace platform {
namespace {

INPUT_RECORD Key(bool down, WORD virtualKey, WORD scanCode, wchar_t character, DWORD controls) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.wVirtualScanCode = scanCode;
  record.Event.KeyEvent.uChar.UnicodeChar = character;
  record.Event.KeyEvent.dwControlKeyState = controls;
  return record;
}

class ConsoleInput : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    session_ = ConsoleSession::Open(error);
    ASSERT_TRUE(session_) << error;
    screen_ = std::make_unique<ConsoleScreen>(*session_);
    keyboard_ = std::make_unique<ConsoleKeyboard>(*session_, *screen_);
  }
  void TearDown() override {
    keyboard_.reset();
    screen_.reset();
    session_.reset();
  }
  void Put(const std::vector<INPUT_RECORD>& events) {
    DWORD put = 0;
    ASSERT_TRUE(WriteConsoleInputW(static_cast<HANDLE>(session_->Input()), events.data(),
                                   static_cast<DWORD>(events.size()), &put));
    ASSERT_EQ(put, events.size());
  }

  std::unique_ptr<ConsoleSession> session_;
  std::unique_ptr<ConsoleScreen> screen_;
  std::unique_ptr<ConsoleKeyboard> keyboard_;
};

// Alt+165 and Alt+0209 on the numeric keypad, as a clerk with a keyboard
// without the letter types it: the keypad presses type nothing, and the
// release of Alt brings the letter.
TEST_F(ConsoleInput, AnAltCodeOnTheKeypadTypesItsLetter) {
  constexpr DWORD kAlt = LEFT_ALT_PRESSED | NUMLOCK_ON;
  std::vector<INPUT_RECORD> events = {Key(true, VK_MENU, 56, 0, kAlt)};
  for (WORD digit : {VK_NUMPAD1, VK_NUMPAD6, VK_NUMPAD5}) {
    events.push_back(Key(true, digit, 0, 0, kAlt));
    events.push_back(Key(false, digit, 0, 0, kAlt));
  }
  events.push_back(Key(false, VK_MENU, 56, L'Ñ', NUMLOCK_ON));
  events.push_back(Key(true, 'Z', 44, L'Z', SHIFT_PRESSED));
  events.push_back(Key(false, 'Z', 44, L'Z', SHIFT_PRESSED));
  Put(events);
  EXPECT_EQ(keyboard_->Wait(), "\xA5") << "the N with tilde of code page 437";
  EXPECT_EQ(keyboard_->Wait(), "Z") << "and nothing typed in between";
}

}  // namespace
}  // namespace platform
