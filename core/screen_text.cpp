#include "core/screen_text.h"

#include "console/entry.h"

namespace core {

void WritePlaced(console::Console& console, const PlacedText& text) {
  console::WriteAt(console, text.row, text.column, text.text);
}

void ShowPlaced(console::Console& console, const PlacedText& text) {
  console::ShowMessage(console, text.row, text.column, text.text);
}

void WriteFrame(console::Console& console, int row, int column, std::string_view frame) {
  console.MoveCursor(row, column);
  console.WriteLine(frame);
}

std::string Framed(std::string_view value) { return ":[ " + std::string(value) + " ]"; }

int AnswerColumn(const PlacedText& prompt) {
  // Searching from the end passes over the "(S/N)" earlier in a prompt. With the last bracket at
  // index 26 and the prompt at column 33, the answer goes to 33 + 26 + 1 = 60.
  const size_t open = prompt.text.find_last_of("([");
  if (open == std::string::npos) return prompt.column + static_cast<int>(prompt.text.size());
  return prompt.column + static_cast<int>(open) + 1;
}

char AskSOrN(console::Console& console, const PlacedText& prompt, bool beep) {
  for (;;) {
    WritePlaced(console, prompt);
    if (beep) console.Beep();
    std::string answer = console::PositionalEntry(console, 1, prompt.row, AnswerColumn(prompt));
    // Only capitals match, so a typed "n" has to come back from PositionalEntry as "N".
    if (answer == "S" || answer == "N") return answer[0];
  }
}

void BeforeAnswer(console::Console& console, const Prompt& prompt) {
  if (prompt.clears) console::ClearMessageRows(console);
  if (prompt.beep) console.Beep();
}

char Ask(console::Console& console, const Prompt& prompt) {
  BeforeAnswer(console, prompt);
  return console::ConfirmPrompt(console, prompt.text.text, prompt.text.row, prompt.text.column);
}

}  // namespace core
