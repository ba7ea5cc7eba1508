#include "platform/linux/devices.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/device_codes.h"

namespace platform {
namespace {

std::string SelfPath() {
  char path[PATH_MAX];
  // readlink adds no terminator, so the string is built from the returned length. A failure gives
  // "", which SiblingProgramPath answers with "" in turn.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : "";
}

}  // namespace

Date SystemClock::Today() {
  if (pinned_) return *pinned_;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts from 0 and tm_year from 1900: 0 and 96 stand for January 1996.
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

void SystemClock::Pause(int milliseconds) {
  screen_.Flush();
  if (milliseconds <= 0) return;
  // nanosleep rejects a nanosecond part of a full second or more, hence the split: 1500 ms becomes
  // 1 s and 500000000 ns.
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  // A signal cuts the sleep short; the rest is slept, and the signal is dealt
  // with at the next key read.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void TerminalSpeaker::Tone(int, int ticks) {
  screen_.Bell();
  // Multiplied before dividing to keep precision: 5 ticks give 50000 / 182 = 274 ms.
  clock_.Pause(ticks * 10000 / 182);  // clock ticks of 1/18.2 s
}

std::string SiblingProgramPath(std::string_view self, std::string_view programName) {
  size_t slash = self.rfind('/');
  if (slash == std::string_view::npos || programName.empty()) return "";
  std::string name;
  for (char c : programName) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    // Dots and slashes fail here, so the result cannot leave the directory of `self`.
    if (!plain) return "";
    name += c;
  }
  return std::string(self.substr(0, slash + 1)) + name;
}

int ExecPrograms::Start(std::string_view programName) {
  std::string path = SiblingProgramPath(SelfPath(), programName);
  // Checked before the terminal is handed over, so a missing program costs no flicker.
  if (path.empty() || access(path.c_str(), X_OK) != 0) {
    lastFailure_ = "no se pudo iniciar " + std::string(programName) + ": " +
                   (path.empty() ? std::string("no es un nombre de programa") : path + ": " + std::strerror(errno));
    return kProgramNotFound;
  }
  screen_.Flush();
  std::string name = path.substr(path.rfind('/') + 1);
  char* arguments[] = {name.data(), nullptr};
  terminal_.HandOver();
  execv(path.c_str(), arguments);
  lastFailure_ = "no se pudo iniciar " + std::string(programName) + ": " + path + ": " + std::strerror(errno);
  terminal_.TakeBack();
  screen_.Redraw();
  return kProgramNotFound;
}

void ExecPrograms::Halt(std::string_view reason) {
  screen_.Flush();
  // A key typed before the screen stood is no answer to it.
  keyboard_.DropTypedAhead();
  keyboard_.Wait();
  terminal_.Restore();
  std::fprintf(stderr, "%s: %.*s\n", program_invocation_short_name, static_cast<int>(reason.size()), reason.data());
  std::exit(1);
}

}  // namespace platform
