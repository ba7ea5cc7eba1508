// VELTRAM: the system's main menu, which starts the other programs in its place.
#pragma once

#include <span>

#include "console/console.h"
#include "platform/machine.h"

namespace launcher {

// One line of the menu: what is typed, the line shown, the program it starts.
// The capture programs among them are those of programs/capture_programs.h,
// which a test holds them to; the menu itself is the screen's wording.
struct Option {
  const char* typed;
  const char* menuText;
  const char* program;  // nullptr: leave the system
};
std::span<const Option> MenuOptions();

// Draws the banner and reads options until one starts a program (which does not
// return) or the operator leaves. Returns 0 after option 5, with a clear screen;
// 1 when a program could not be started (the report is on the screen and the
// operator has pressed a key).
int RunLauncher(platform::Machine& machine, console::Console& console);

// Draws the double-line frame whose corners are (top, left) and (bottom, right).
void DrawFrame(console::Console& console, int top, int left, int bottom, int right);

// Column where a text starts when centred in columns 21 to 60; an odd free
// column goes to the right.
int CentredColumn(int length);

}  // namespace launcher
