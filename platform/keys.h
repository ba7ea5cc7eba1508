// Key values as the keyboard gives them: ordinary keys are one CP437 byte,
// extended keys a zero byte followed by the scan code below.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEscape = 27;
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kTab = 9;

// Scan codes of extended keys.
inline constexpr uint8_t kUnknownKey = 0;
inline constexpr uint8_t kCtrlSpace = 3;
inline constexpr uint8_t kShiftTab = 15;
inline constexpr uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPageUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPageDown = 81;
inline constexpr uint8_t kInsert = 82;
inline constexpr uint8_t kDelete = 83;
inline constexpr uint8_t kCtrlLeft = 115;
inline constexpr uint8_t kCtrlRight = 116;
inline constexpr uint8_t kCtrlEnd = 117;
inline constexpr uint8_t kCtrlHome = 119;
inline constexpr uint8_t kF11 = 133;
inline constexpr uint8_t kF12 = 134;

inline std::string ExtendedKey(uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }
inline bool IsExtended(const std::string& key) { return key.size() == 2 && key[0] == '\0'; }

}  // namespace platform
