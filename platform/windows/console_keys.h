// Turns the console's key events into keys as the keyboard services gave them:
// one CP437 byte, or a zero byte followed by a scan code, the same keys the
// Linux terminal decoder gives for the same presses.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// What a KEY_EVENT_RECORD says, in plain numbers.
struct KeyPress {
  bool down = true;
  uint16_t virtualKey = 0;
  uint16_t scanCode = 0;    // the keyboard's own code (set 1, as the BIOS had it)
  char16_t character = 0;   // the UTF-16 unit the layout gives, 0 for none
  uint32_t controls = 0;    // the dwControlKeyState bits
  uint16_t repeat = 1;
};

// The key one press stands for: "" for releases, lone Shift, Ctrl, Alt and
// lock keys, the keypad keys of an Alt code, and a dead key waiting for its
// letter; the unknown extended key for anything else without a key of its
// own. The release of Alt that carries the character of an Alt code is that
// character. A repeat count is the caller's.
std::string KeyFor(const KeyPress& press);

}  // namespace platform
