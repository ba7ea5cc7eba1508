// How much the console costs: the processor time a program uses while it waits
// for a key, the bytes the terminal receives for one keystroke, and how long a
// program takes from exec to its first full screen. Runs the real VELTRAM in a
// pseudo-terminal; build the programs first.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/terminal.h"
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

void KeystrokeBytesByEncoder() {
  platform::AnsiRenderer renderer(false);
  renderer.PlaceCursor(14, 50);
  renderer.ShapeCursor({true, 7, 9});
  std::string first = renderer.Render();
  renderer.PutCell(14, 50, '3', platform::kNormalAttribute);
  renderer.PlaceCursor(14, 51);
  std::string one = renderer.Render();
  std::printf("encoder, full screen: %zu bytes\n", first.size());
  std::printf("encoder, one changed cell and the cursor moved on: %zu bytes: %s\n", one.size(), Escaped(one).c_str());
}

void KeystrokeBytesForReal(const harness::DemoFolder& folder) {
  harness::PtyTerminal t(harness::ProgramPath("veltram"), folder.path(), harness::StandardEnvironment());
  if (!t.WaitFor([&] { return BannerDrawn(t) && t.CursorRow() == 14 && t.CursorColumn() == 50; })) {
    std::printf("keystroke: VELTRAM did not reach its option line\n");
    return;
  }
  t.WaitFor([] { return false; }, 100ms);  // let the first screen settle
  size_t before = t.Received().size();
  t.Type("3");
  t.WaitForText(14, 50, "3");
  t.WaitFor([] { return false; }, 100ms);
  std::string answer = t.Received().substr(before);
  std::printf("VELTRAM, one digit typed at the option line: %zu bytes: %s\n", answer.size(), Escaped(answer).c_str());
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
  KeystrokeBytesByEncoder();
  KeystrokeBytesForReal(folder);
  TimeToFirstScreen(folder);
  return 0;
}
