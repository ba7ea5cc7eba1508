#include "console/line_input.h"

#include "platform/keys.h"

namespace console {

std::string LineInput(Console& console, int maxLength) {
  const int row = console.Row(), column = console.Column();
  std::string text;
  for (;;) {
    console.MoveCursor(row, column + static_cast<int>(text.size()));
    console.ShowCursor(kEntryFirstLine, kEntryLastLine);
    std::string key = console.WaitKey();
    auto byte = key.size() == 1 ? static_cast<uint8_t>(key[0]) : 0;
    if (byte == platform::kEnter) break;
    if (byte == platform::kBackspace) {
      if (text.empty()) {
        console.Beep();
        continue;
      }
      text.pop_back();
      WriteAt(console, row, column + static_cast<int>(text.size()), " ");
      continue;
    }
    if (byte < 32 || static_cast<int>(text.size()) >= maxLength) {
      console.Beep();
      continue;
    }
    WriteAt(console, row, column + static_cast<int>(text.size()), key);
    text += key;
  }
  console.HideCursor();
  return text;
}

}  // namespace console
