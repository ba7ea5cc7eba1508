#include "console/entry.h"

#include <array>

#include "console/text.h"
#include "platform/keys.h"

namespace console {
namespace {

bool IsLower(uint8_t b) { return b >= 'a' && b <= 'z'; }

std::string AwaitKeyAt(Console& console, int row, int column) {
  console.MoveCursor(row, column);
  console.ShowCursor(kEntryFirstLine, kEntryLastLine);
  std::string key = console.WaitKey();
  console.HideCursor();
  return key;
}

bool Is(const std::string& key, uint8_t byte) { return key.size() == 1 && static_cast<uint8_t>(key[0]) == byte; }

}  // namespace

long LeadingNumber(std::string_view text) {
  long value = 0;
  for (char c : text) {
    if (!IsDigit(static_cast<uint8_t>(c))) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

void NumericEntry(Console& console, EntryAnswer& answer, int mode, int length, int row, int column) {
  std::string lastKey;
  for (;;) {  // restart point
    console.HideCursor();
    std::string text;
    if (Is(lastKey, platform::kEscape) && mode == kDigitsOrEmpty) mode = kDigitsOnly;
    bool restart = false;
    for (int i = 1; i <= length + 1 && !restart;) {
      lastKey = AwaitKeyAt(console, row, column + i - 1);
      const std::string& key = lastKey;
      if (Is(key, platform::kEscape)) {
        restart = true;
        break;
      }
      if (Is(key, platform::kEnter)) {
        if (i == 1 && mode == kDigitsOrEmpty) {
          answer.text.clear();
          console.HideCursor();
          return;
        }
        auto fill = static_cast<size_t>(length) - text.size();
        if (mode == kLetterFirst && !text.empty() && IsUpper(static_cast<uint8_t>(text[0])))
          text += std::string(fill, '0');
        else
          text = std::string(fill, '0') + text;
        WriteAt(console, row, column, text);
        if (mode != kLetterFirst) answer.value = static_cast<float>(LeadingNumber(text));
        answer.text = text;
        console.HideCursor();
        return;
      }
      if (i == 1 && mode == kDigitsOrEmpty) {
        WriteAt(console, row, column, std::string(length, ' '));
        console.MoveCursor(row, column);
      }
      if (i == length + 1) {
        console.Beep();
        continue;
      }
      uint8_t byte = key.size() == 1 ? static_cast<uint8_t>(key[0]) : 0;
      bool accepted = key.size() == 1 && IsDigit(byte);
      if (key.size() == 1 && mode == kLetterFirst && i == 1 && (IsUpper(byte) || IsLower(byte))) {
        if (IsLower(byte)) byte = static_cast<uint8_t>(byte - 'a' + 'A');
        accepted = true;
      }
      if (!accepted) {
        console.Beep();
        continue;
      }
      console.MoveCursor(row, column + i - 1);
      console.Write(std::string(1, static_cast<char>(byte)));
      text += static_cast<char>(byte);
      ++i;
    }
  }
}

std::string PositionalEntry(Console& console, int length, int row, int column) {
  std::array<char, 30> cells{};
  for (;;) {  // restart point
    cells.fill(' ');
    WriteAt(console, row, column, std::string(length, ' '));
    int i = 1;
    bool restart = false;
    while (i <= length + 1) {
      std::string key = AwaitKeyAt(console, row, column + i - 1);
      if (Is(key, platform::kEscape)) {
        restart = true;
        break;
      }
      bool left = Is(key, platform::kBackspace) || key == platform::ExtendedKey(platform::kLeft);
      if (left) {
        if (i == 1)
          console.Beep();
        else
          --i;
        continue;
      }
      if (key == platform::ExtendedKey(platform::kRight)) {
        if (i < length)
          ++i;
        else
          console.Beep();
        continue;
      }
      if (Is(key, platform::kEnter)) break;
      if (i == length + 1) {
        console.Beep();
        continue;
      }
      uint8_t byte = key.size() == 1 ? static_cast<uint8_t>(key[0]) : 0;
      if (key.size() != 1 || byte < 32 || byte > 126) {
        console.Beep();
        continue;
      }
      if (IsLower(byte)) byte = static_cast<uint8_t>(byte - 'a' + 'A');
      console.MoveCursor(row, column + i - 1);
      console.Write(std::string(1, static_cast<char>(byte)));
      cells[i - 1] = static_cast<char>(byte);
      ++i;
    }
    if (restart) continue;
    std::string text(cells.data(), static_cast<size_t>(length));
    WriteAt(console, row, column, text);
    console.HideCursor();
    return text;
  }
}

char ConfirmPrompt(Console& console, std::string_view prompt, int row, int column) {
  int savedRow = console.Row(), savedColumn = console.Column();
  WriteAt(console, row, column, prompt);
  int blank = column + static_cast<int>(prompt.size()) - 2;
  char answer = 0;
  while (answer == 0) {
    console.ShowCursor();
    console.MoveCursor(row, blank);
    std::string key = console.WaitKey();
    uint8_t byte = key.size() == 1 ? static_cast<uint8_t>(key[0]) : 0;
    if (IsLower(byte)) byte = static_cast<uint8_t>(byte - 'a' + 'A');
    if (byte == 'S' || byte == 'N')
      answer = static_cast<char>(byte);
    else
      console.Beep();
  }
  console.Write(std::string(1, answer));
  console.MoveCursor(savedRow, savedColumn);
  return answer;
}

bool DateCheck(std::string_view date) {
  // The dates come from digit entry; anything else is no date at all, rather than
  // the number its leading digits would make.
  if (date.size() < 8) return false;
  for (size_t i = 0; i < 8; ++i)
    if (!IsDigit(static_cast<uint8_t>(date[i]))) return false;
  long day = LeadingNumber(date.substr(0, 2));
  long month = LeadingNumber(date.substr(2, 2));
  long year = LeadingNumber(date.substr(4, 4));
  if (day == 0 || day > 31 || month == 0 || month > 12 || year < 1990) return false;
  long monthLength = 31;
  if (month == 2)
    monthLength = year % 4 == 0 ? 29 : 28;
  else if (month == 4 || month == 6 || month == 9 || month == 11)
    monthLength = 30;
  return day <= monthLength;
}

}  // namespace console
