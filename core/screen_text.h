// Small pieces the capture screens are drawn with: placed texts, field frames
// and the one-letter S/N questions.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "core/profile.h"

namespace core {

// In the normal colour, without a line break.
void WritePlaced(console::Console& console, const PlacedText& text);
// Highlighted with a line break, then the normal colour again (a hint or an error).
void ShowPlaced(console::Console& console, const PlacedText& text);
// A field frame: the text at (row, column) followed by a line break.
void WriteFrame(console::Console& console, int row, int column, std::string_view frame);
// ":[ " + value + " ]", the frame of a value shown for confirmation.
std::string Framed(std::string_view value);

// The column of the blank inside a prompt's last "( )" or "[ ]", where its
// answer is typed.
int AnswerColumn(const PlacedText& prompt);

// Asks a prompt answered with one character by PositionalEntry until the answer
// is S or N (either case), writing the prompt again (and beeping, when asked)
// before each try. Returns 'S' or 'N'.
char AskSOrN(console::Console& console, const PlacedText& prompt, bool beep);
// What goes before a prompt is answered: the message rows cleared, a beep.
void BeforeAnswer(console::Console& console, const Prompt& prompt);
// The prompt asked with console::ConfirmPrompt, after BeforeAnswer.
char Ask(console::Console& console, const Prompt& prompt);

}  // namespace core
