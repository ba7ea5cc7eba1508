// How much the console costs: the processor time a program uses while it waits
// for a key; the bytes the terminal receives for a first full screen, next to
// what a trivial program writing the same screen once sends, and for single
// keys typed into a field; how long VELTRAM and each capture program take
// from exec to their first full screen, beside a raw program that writes the
// same screen (cat); and their resident memory at that screen, and a capture
// program's at most through an export of 32,767 notices. Runs the real
// programs in a pseudo-terminal; build them first.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/full_work_file.h"
#include "programs/capture_programs.h"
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
std::string RawScreen(const harness::PtyTerminal& t, bool cut) {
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
  return out;
}

size_t RawScreenBytes(const harness::PtyTerminal& t, bool cut) { return RawScreen(t, cut).size(); }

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

// A line of /proc/PID/status, in kB: VmRSS now, VmHWM the most so far.
long StatusKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

bool MainMenuDrawn(harness::PtyTerminal& t) {
  return t.Text(5, 27, 28) == " MENU PRINCIPAL DE OPCIONES " &&
         t.Text(20, 22, 38) == "SELECCIONE LA OPCION DESEADA (n) : ( )" && t.CursorRow() == 20 &&
         t.CursorColumn() == 58;
}

struct StartFigures {
  std::vector<double> ms;  // sorted
  long rssKb = -1;         // at the first full screen, after the last run
};

// Exec to the first full screen, `runs` times, with the memory at that screen.
StartFigures StartUp(const std::string& program, const std::vector<std::string>& arguments,
                     const harness::DemoFolder& folder, const std::function<bool(harness::PtyTerminal&)>& drawn) {
  constexpr int kRuns = 20;
  StartFigures f;
  for (int i = 0; i < kRuns; ++i) {
    auto start = Clock::now();
    harness::PtyTerminal t(program, folder.path(), harness::StandardEnvironment(), 25, 80, arguments);
    if (!t.WaitFor([&] { return drawn(t); }, 5s)) continue;
    f.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (i == kRuns - 1) {
      Settle(t);
      f.rssKb = StatusKb(t.pid(), "VmRSS");
    }
  }
  std::sort(f.ms.begin(), f.ms.end());
  return f;
}

void PrintStart(const std::string& name, const StartFigures& f, double veltramMedian) {
  if (f.ms.empty()) {
    std::printf("exec to first full screen, %s: never drawn\n", name.c_str());
    return;
  }
  double median = f.ms[f.ms.size() / 2];
  std::printf("exec to first full screen, %s (%zu runs): min %.2f ms, median %.2f ms, max %.2f ms", name.c_str(),
              f.ms.size(), f.ms.front(), median, f.ms.back());
  if (veltramMedian > 0) std::printf(" (%.2f x VELTRAM)", median / veltramMedian);
  if (f.rssKb >= 0) std::printf("; resident there: %ld kB", f.rssKb);
  std::printf("\n");
}

// Option 2 of a capture program on a work file of 32,767 notices, from its
// main menu back to it; the most memory the program held meanwhile.
void ExportMemory(const std::string& name, const Program& program) {
  harness::DemoFolder folder;
  WriteWorkFile(folder.File(program.profile.workFile), program, 32767);
  harness::PtyTerminal t(harness::ProgramPath(name), folder.path(), harness::StandardEnvironment());
  if (!t.WaitFor([&] { return MainMenuDrawn(t); })) {
    std::printf("export memory, %s: no main menu\n", name.c_str());
    return;
  }
  Settle(t);
  long atMenu = StatusKb(t.pid(), "VmRSS");
  for (char c : std::string_view("2\r")) t.Type(std::string_view(&c, 1));
  if (!t.WaitForText(14, 11, "DESEA OBTENER ARCHIVO? (S/N): ( )")) {
    std::printf("export memory, %s: no question of option 2\n", name.c_str());
    return;
  }
  t.Type("S");
  t.Type("\r");
  // Every request of the export ("OPRIMA (S) PARA CONTINUAR.", and the
  // diskette's) takes S; one typed ahead is refused at the main menu.
  auto start = Clock::now();
  bool back = false;
  while (!back && Clock::now() - start < 120s) {
    t.WaitFor([] { return false; }, 200ms);
    back = MainMenuDrawn(t) && t.Text(14, 11, 4) != "DESE";
    if (!back) t.Type("S");
  }
  bool written = std::filesystem::exists(folder.File("A/" + program.profile.disketteFile));
  std::printf("export of 32,767 notices, %s: %s; resident at the menu %ld kB, at most %ld kB\n", name.c_str(),
              back && written ? "done" : "did not end", atMenu, StatusKb(t.pid(), "VmHWM"));
}

void TimeToFirstScreen(const harness::DemoFolder& folder) {
  StartFigures veltram = StartUp(harness::ProgramPath("veltram"), {}, folder, BannerDrawn);
  PrintStart("VELTRAM", veltram, 0);
  double veltramMedian = veltram.ms.empty() ? 0 : veltram.ms[veltram.ms.size() / 2];

  // The floor: a raw program (cat) writing each first screen once and
  // staying, reading the terminal.
  for (const char* program : {"veltram", "peldrano"}) {
    harness::PtyTerminal t(harness::ProgramPath(program), folder.path(), harness::StandardEnvironment());
    auto drawn = std::string(program) == "veltram" ? std::function<bool(harness::PtyTerminal&)>(BannerDrawn)
                                                   : std::function<bool(harness::PtyTerminal&)>(MainMenuDrawn);
    if (!t.WaitFor([&] { return drawn(t); })) continue;
    Settle(t);
    std::string screen = folder.File(std::string("raw-") + program + ".screen");
    std::ofstream(screen, std::ios::binary) << RawScreen(t, false) << "\x1b[20;58H";
    auto rawDrawn = [&](harness::PtyTerminal& r) {
      return std::string(program) == "veltram" ? BannerDrawn(r) : r.Text(5, 27, 28) == " MENU PRINCIPAL DE OPCIONES " &&
                                                                      r.Text(20, 22, 38) == "SELECCIONE LA OPCION DESEADA (n) : ( )";
    };
    PrintStart(std::string("a raw program writing ") + program + "'s screen", StartUp("/bin/cat", {screen, "-"}, folder, rawDrawn),
               veltramMedian);
  }

  for (const core::CaptureProgram* program : programs::CapturePrograms()) {
    std::string name(program->name);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    PrintStart(name, StartUp(harness::ProgramPath(std::string(program->name)), {}, folder, MainMenuDrawn), veltramMedian);
  }
}

void ExportMemories() {
  for (const Program* program : programs::CapturePrograms()) ExportMemory(std::string(program->name), *program);
}

}  // namespace

int main() {
  harness::DemoFolder folder;
  IdleCpu(folder);
  ScreensAndKeystrokes(folder);
  TimeToFirstScreen(folder);
  ExportMemories();
  return 0;
}
