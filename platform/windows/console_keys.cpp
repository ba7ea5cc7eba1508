#include "platform/windows/console_keys.h"

#include <windows.h>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace platform {
namespace {

bool Ctrl(uint32_t controls) { return (controls & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0; }
bool Alt(uint32_t controls) { return (controls & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0; }
bool Shift(uint32_t controls) { return (controls & SHIFT_PRESSED) != 0; }

// The editing and function keys, whatever the layout.
uint8_t NamedKey(uint16_t virtualKey, uint32_t controls) {
  bool ctrl = Ctrl(controls);
  switch (virtualKey) {
    case VK_LEFT: return ctrl ? kCtrlLeft : kLeft;
    case VK_RIGHT: return ctrl ? kCtrlRight : kRight;
    case VK_HOME: return ctrl ? kCtrlHome : kHome;
    case VK_END: return ctrl ? kCtrlEnd : kEnd;
    case VK_UP: return kUp;
    case VK_DOWN: return kDown;
    case VK_PRIOR: return kPageUp;
    case VK_NEXT: return kPageDown;
    case VK_INSERT: return kInsert;
    case VK_DELETE: return kDelete;
    case VK_F11: return kF11;
    case VK_F12: return kF12;
    default: break;
  }
  // F1 to F10 have consecutive codes, so VK_F10 gives kF1 + 9; the zero below means no named key,
  // which KeyFor tests for.
  if (virtualKey >= VK_F1 && virtualKey <= VK_F10) return static_cast<uint8_t>(kF1 + virtualKey - VK_F1);
  return 0;
}

bool NothingToType(uint16_t virtualKey) {
  switch (virtualKey) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_LSHIFT: case VK_RSHIFT:
    case VK_LCONTROL: case VK_RCONTROL: case VK_LMENU: case VK_RMENU: case VK_CAPITAL:
    case VK_NUMLOCK: case VK_SCROLL: case VK_LWIN: case VK_RWIN:
      return true;
    default:
      // Without a character, a punctuation key is a dead key: its accent
      // comes with the next letter.
      return virtualKey >= VK_OEM_1 && virtualKey <= VK_OEM_102;
  }
}

// Alt+letter gives the scan code of the letter's key; Alt+digit had codes of its own.
uint8_t AltKey(const KeyPress& press) {
  uint16_t vk = press.virtualKey;
  if (vk >= 'A' && vk <= 'Z') {
    static constexpr uint8_t kCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    return kCodes[vk - 'A'];
  }
  // Alt+1 gives 120 and Alt+9 gives 128; '0' sorts before '1', so its 129 cannot come from the
  // same subtraction.
  if (vk >= '1' && vk <= '9') return static_cast<uint8_t>(120 + vk - '1');
  if (vk == '0') return 129;
  return kUnknownKey;
}

// Alt held with a keypad key types a character code (Alt+165, Alt+0209),
// whether NumLock makes the keys digits or, without the enhanced flag, the
// keypad's arrows and Home, End, PgUp, PgDn, Ins. The code's character comes
// with the release of Alt.
bool ComposesACode(const KeyPress& press) {
  if (!Alt(press.controls) || Ctrl(press.controls)) return false;
  if (press.virtualKey >= VK_NUMPAD0 && press.virtualKey <= VK_NUMPAD9) return true;
  if ((press.controls & ENHANCED_KEY) != 0) return false;
  switch (press.virtualKey) {
    case VK_INSERT: case VK_END: case VK_DOWN: case VK_NEXT: case VK_LEFT:
    case VK_CLEAR: case VK_RIGHT: case VK_HOME: case VK_UP: case VK_PRIOR:
      return true;
    default:
      return false;
  }
}

bool IsAlt(uint16_t virtualKey) { return virtualKey == VK_MENU || virtualKey == VK_LMENU || virtualKey == VK_RMENU; }

std::string Character(char16_t character) {
  if (character >= 0xD800 && character <= 0xDFFF) return ExtendedKey(kUnknownKey);
  std::optional<uint8_t> byte = UnicodeToCp437(character);
  return byte ? std::string(1, static_cast<char>(*byte)) : ExtendedKey(kUnknownKey);
}

}  // namespace

std::string KeyFor(const KeyPress& press) {
  if (!press.down) return IsAlt(press.virtualKey) && press.character >= 0x20 ? Character(press.character) : "";
  if (ComposesACode(press)) return "";
  if (uint8_t named = NamedKey(press.virtualKey, press.controls)) return ExtendedKey(named);
  uint32_t controls = press.controls;
  // Right Alt on many layouts (AltGr) comes with Ctrl and types a character.
  bool altGr = Alt(controls) && Ctrl(controls) && press.character >= 0x20;
  if (Alt(controls) && !altGr) {
    if (NothingToType(press.virtualKey)) return "";
    return ExtendedKey(AltKey(press));
  }
  if (press.virtualKey == VK_TAB && Shift(controls)) return ExtendedKey(kShiftTab);
  if (press.virtualKey == VK_SPACE && Ctrl(controls)) return ExtendedKey(kCtrlSpace);
  if (press.virtualKey == VK_BACK) return std::string(1, static_cast<char>(kBackspace));
  if (press.virtualKey == VK_RETURN) return std::string(1, static_cast<char>(kEnter));
  if (press.virtualKey == VK_ESCAPE) return std::string(1, static_cast<char>(kEscape));
  if (press.character == 0) return NothingToType(press.virtualKey) ? "" : ExtendedKey(kUnknownKey);
  if (press.character < 0x20) return std::string(1, static_cast<char>(press.character));  // Ctrl+letter
  return Character(press.character);
}

}  // namespace platform
