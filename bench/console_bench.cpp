// How much the console costs: the processor time a program uses while it waits
// for a key; the bytes the terminal receives for a first full screen, next to
// what a trivial program writing the same screen once sends, and for single
// keys typed into a field; and how long a program takes from exec to its first
// full screen. Runs the real VELTRAM and PELDRANO in a pseudo-terminal; build
// the programs first.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/pty_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string Escaped(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1b) {
      out += "\\e";
    } else if (c == '\a') {
      out += "\\a";
    } else if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// User plus system time of a process so far, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may hold spaces; the fields after it are counted from its ")".
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

bool BannerDrawn(harness::PtyTerminal& t) {
  return t.Text(20, 22, 21) == "5) SALIDA DEL SISTEMA" && t.Text(23, 74, 1) == "╝";
}

void IdleCpu(const harness::DemoFolder& folder) {
  harness::PtyTerminal t(harness::ProgramPath("veltram"), folder.path(), harness::StandardEnvironment());
  if (!t.WaitFor([&] { return BannerDrawn(t); })) {
    std::printf("idle CPU: VELTRAM did not draw its banner\n");
    return;
  }
  long before = CpuTicks(t.pid());
  auto start = Clock::now();
  t.WaitFor([] { return false; }, 2s);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  long ticks = CpuTicks(t.pid()) - before;
  double cpuMs = 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
  std::printf("idle CPU at VELTRAM's key wait: %.0f ms of processor time in %.2f s (%.2f%%)\n", cpuMs, seconds,
              100.0 * cpuMs / 1000.0 / seconds);
}

// What a trivial program that knows the screen sends to draw it once: every
// row as a move and its 80 cells, the colour set where it changes. With
// `cut`, a clear first and each row only up to its last cell that is not a
// blank in the normal colour.
size_t RawScreenBytes(const harness::PtyTerminal& t, bool cut) {
  std::string out = cut ? "\x1b[0;37;40m\x1b[2J" : "";
  bool bright = false;
  for (int row = 1; row <= platform::kRows; ++row) {
    int last = platform::kColumns;
    if (cut)
      while (last > 0 && t.Text(row, last, 1) == " " && !t.Highlighted(row, last)) --last;
    if (last == 0) continue;
    out += "\x1b[" + std::to_string(row) + ";1H";
    for (int column = 1; column <= last; ++column) {
      if (t.Highlighted(row, column) != bright || (row == 1 && column == 1)) {
        bright = t.Highlighted(row, column);
        out += bright ? "\x1b[0;1;97;40m" : "\x1b[0;37;40m";
      }
      out += t.Text(row, column, 1);
    }
  }
  return out.size();
}

// Lets the program's output come to rest: a little longer than it takes to answer.
void Settle(harness::PtyTerminal& t) { t.WaitFor([] { return false; }, 150ms); }

bool WaitingAt(harness::PtyTerminal& t, int row, int column) {
  return t.WaitFor([&] { return t.CursorRow() == row && t.CursorColumn() == column && t.CursorVisible(); });
}

// The bytes the terminal receives for one key, once the program waits again.
std::string Answer(harness::PtyTerminal& t, std::string_view key) {
  size_t before = t.Received().size();
  t.Type(key);
  Settle(t);
  return t.Received().substr(before);
}

void PrintScreen(const char* name, size_t bytes, const harness::PtyTerminal& t) {
  size_t floor = RawScreenBytes(t, false), cut = RawScreenBytes(t, true);
  std::printf("%s: %zu bytes; a raw program writing its 25 full lines once: %zu (ratio %.2f); "
              "the same with blank row ends left out: %zu (ratio %.2f)\n",
              name, bytes, floor, static_cast<double>(bytes) / static_cast<double>(floor), cut,
              static_cast<double>(bytes) / static_cast<double>(cut));
}

void PrintKey(const char* name, const std::string& bytes) {
  std::printf("%s: %zu bytes: %s\n", name, bytes.size(), Escaped(bytes).c_str());
}

// VELTRAM's first screen, then PELDRANO's notice screen as it comes up after
// the employer header, and keys typed into its paternal surname.
void ScreensAndKeystrokes(const harness::DemoFolder& folder) {
  harness::PtyTerminal t(harness::ProgramPath("veltram"), folder.path(), harness::StandardEnvironment());
  if (!t.WaitFor([&] { return BannerDrawn(t); }) || !WaitingAt(t, 14, 50)) {
    std::printf("screens: VELTRAM did not reach its option line\n");
    return;
  }
  Settle(t);
  PrintScreen("VELTRAM, first full screen", t.Received().size(), t);

  // The keys of a clerk starting a capture, each once the program waits for it.
  const struct {
    int row, column;
    std::string_view keys;
  } steps[] = {
      {14, 50, "3\r"}, {20, 58, "1\r"}, {18, 58, "11\r"}, {20, 60, "S\r"},
      {7, 41, "1234567890\r"}, {8, 41, "3\r"}, {9, 41, "PATRON\r"}, {10, 41, "12405\r"},
      {11, 40, "S"}, {14, 40, ""},
  };
  for (const auto& step : steps) {
    if (!WaitingAt(t, step.row, step.column)) {
      std::printf("screens: PELDRANO did not wait at %d,%d\n", step.row, step.column);
      return;
    }
    for (char c : step.keys) t.Type(std::string_view(&c, 1));
  }
  Settle(t);
  std::string notice = Answer(t, "N");  // not one movement date for all: the notice screen
  if (!t.WaitForText(4, 43, ":[ ░░░░░░░░░░ ]") || !WaitingAt(t, 4, 46)) {
    std::printf("screens: PELDRANO did not show its notice screen\n");
    return;
  }
  PrintScreen("PELDRANO, notice screen after the employer header", notice.size(), t);
  // A resize makes the program paint the whole screen from nothing.
  size_t before = t.Received().size();
  t.Resize(26, 80);
  Settle(t);
  PrintScreen("PELDRANO, notice screen repainted whole after a resize", t.Received().size() - before, t);

  for (std::string_view keys : {"1234567890\r", "3\r", "\r"}) {
    for (char c : keys) t.Type(std::string_view(&c, 1));
    Settle(t);
  }
  if (!WaitingAt(t, 7, 46)) {
    std::printf("keystrokes: PELDRANO did not reach the paternal surname\n");
    return;
  }
  for (char c : std::string_view("GOMEZ")) t.Type(std::string_view(&c, 1));
  Settle(t);
  PrintKey("cursor-left in a field", Answer(t, harness::kLeft));
  Answer(t, harness::kLeft);
  PrintKey("typed character, insert mode, middle of a field", Answer(t, "x"));
  PrintKey("Ins (to overwrite mode)", Answer(t, harness::kInsert));
  PrintKey("typed character, overwrite mode", Answer(t, "y"));
  if (t.Text(7, 46, 6) != "GOMXYZ") std::printf("keystrokes: the field shows \"%s\"\n", t.Text(7, 46, 6).c_str());
}

void TimeToFirstScreen(const harness::DemoFolder& folder) {
  constexpr int kRuns = 20;
  std::vector<double> ms;
  for (int i = 0; i < kRuns; ++i) {
    auto start = Clock::now();
    harness::PtyTerminal t(harness::ProgramPath("veltram"), folder.path(), harness::StandardEnvironment());
    if (!t.WaitFor([&] { return BannerDrawn(t); }, 5s)) continue;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  if (ms.empty()) {
    std::printf("exec to first full screen: VELTRAM never drew it\n");
    return;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("exec to first full screen (%zu runs): min %.2f ms, median %.2f ms, max %.2f ms\n", ms.size(), ms.front(),
              ms[ms.size() / 2], ms.back());
}

}  // namespace

int main() {
  harness::DemoFolder folder;
  IdleCpu(folder);
  ScreensAndKeystrokes(folder);
  TimeToFirstScreen(folder);
  return 0;
}
