#include "platform/linux/tty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/linux/terminfo.h"
#include "platform/machine.h"

namespace platform {

namespace {

// What the signal handlers need to give the terminal back. Written before the
// handlers are installed, then only read by them, except the flags.
struct TtyState {
  int fd = -1;
  int wakeRead = -1, wakeWrite = -1;  // the self-pipe that wakes poll() on a signal
  termios saved{}, raw{};
  char enter[64] = {};
  size_t enterLength = 0;
  char exit[128] = {};
  size_t exitLength = 0;
  size_t handOverLength = 0;  // the part of exit that keeps the alternate screen
  volatile sig_atomic_t owned = 0;  // raw mode is in force and must be undone
  volatile sig_atomic_t terminateSignal = 0;
  volatile sig_atomic_t resized = 0;    // to be redrawn
  volatile sig_atomic_t sizeStale = 0;  // to be asked for its size again
  volatile sig_atomic_t resumed = 0;
};
TtyState ttyState;

// Every signal whose default action ends the process, apart from the crash
// signals below and the two ignored in InstallHandlers: each ends the program in
// order, so none leaves the terminal raw. The real-time ones are added at run
// time (their numbers are not constants).
constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM,
                                       SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,  SIGSTKFLT};

template <class Each>
void ForEachTerminationSignal(Each each) {
  for (int signal : kTerminationSignals) each(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
}
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP};

// Async-signal-safe from here to the handlers' end: write, tcsetattr, raise.
void WriteAll(const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(ttyState.fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

void GiveBack() {
  if (!ttyState.owned) return;
  ttyState.owned = 0;
  WriteAll(ttyState.exit, ttyState.exitLength);
  tcsetattr(ttyState.fd, TCSAFLUSH, &ttyState.saved);
}

void WakeUp() {
  int saved = errno;
  [[maybe_unused]] ssize_t n = ::write(ttyState.wakeWrite, "!", 1);
  errno = saved;
}

void OnTermination(int signal) {
  if (ttyState.terminateSignal != 0) {
    // Asked twice: the program is not reaching a key wait, so end it here.
    GiveBack();
    std::signal(signal, SIG_DFL);
    raise(signal);  // delivered as soon as this handler returns
    return;
  }
  ttyState.terminateSignal = signal;
  WakeUp();
}

void OnResize(int) {
  ttyState.resized = 1;
  ttyState.sizeStale = 1;
  WakeUp();
}

// Only kill sends SIGTSTP (ISIG is off): show the shell, stop, and take the
// terminal again when continued (OnContinue runs then).
void OnStop(int) {
  int saved = errno;
  if (ttyState.owned) {
    WriteAll(ttyState.exit, ttyState.exitLength);
    tcsetattr(ttyState.fd, TCSADRAIN, &ttyState.saved);
  }
  raise(SIGSTOP);
  errno = saved;
}

void OnContinue(int) {
  int saved = errno;
  if (ttyState.owned) {
    // Whoever ran the terminal meanwhile may have changed its modes.
    tcsetattr(ttyState.fd, TCSANOW, &ttyState.raw);
    WriteAll(ttyState.enter, ttyState.enterLength);
    ttyState.resumed = 1;
    ttyState.sizeStale = 1;  // it may have been resized meanwhile
    WakeUp();
  }
  errno = saved;
}

void OnFatal(int signal) {
  GiveBack();
  raise(signal);  // the handler was reset on entry: this one ends the process
}

void GiveBackAtExit() { GiveBack(); }

[[noreturn]] void GiveBackAndAbort() {
  GiveBack();
  std::abort();
}

void Handle(int signal, void (*handler)(int), int flags = SA_RESTART) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void SetTerminationSignalsBlocked(bool blocked) {
  sigset_t set;
  sigemptyset(&set);
  ForEachTerminationSignal([&](int signal) { sigaddset(&set, signal); });
  sigprocmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

void InstallHandlers() {
  ForEachTerminationSignal([](int signal) { Handle(signal, OnTermination); });
  for (int signal : kFatalSignals) Handle(signal, OnFatal, SA_RESETHAND | SA_NODEFER);
  Handle(SIGWINCH, OnResize);
  Handle(SIGTSTP, OnStop);
  Handle(SIGCONT, OnContinue);
  // Failed writes must come back as errors, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  static bool registered = false;
  if (!registered) std::atexit(GiveBackAtExit);
  registered = true;
  std::set_terminate(GiveBackAndAbort);
}

template <size_t N>
void Append(char (&to)[N], size_t& length, std::string_view bytes) {
  size_t n = std::min(bytes.size(), N - length);
  std::memcpy(to + length, bytes.data(), n);
  length += n;
}

// What the terminal is sent on the way in, and on the way out (to the shell,
// or to the next program, which sends its own way in again).
//   - The alternate screen, so that the shell's screen comes back at the end.
//   - The keypad in application mode (DECKPAM with DECCKM): outside it, st
//     sends Ins and Del as editing sequences. The decoder takes the keys in
//     either mode.
//   - The cursor's colour (OSC 12): some terminals draw the cursor in their
//     own foreground colour, which under a light theme is dark and vanishes on
//     our black background. Light grey, as the normal text; OSC 112 gives the
//     terminal's own colour back. Not on the Linux console, which draws the
//     cursor from the cell's colours and has no cursor colour sequence.
// The way out undoes the way in: colours, cursor shape (the user's default),
// cursor shown, cursor colour, keypad, and then (not before an exec) the main
// screen.
void AppendModeSequences(bool linuxConsole) {
  Append(ttyState.enter, ttyState.enterLength, "\x1b[?1049h\x1b[?1h\x1b=");
  if (!linuxConsole) Append(ttyState.enter, ttyState.enterLength, "\x1b]12;rgb:aa/aa/aa\x1b\\");
  Append(ttyState.exit, ttyState.exitLength, linuxConsole ? "\x1b[0m\x1b[?0c\x1b[?25h" : "\x1b[0m\x1b[0 q\x1b[?25h");
  if (!linuxConsole) Append(ttyState.exit, ttyState.exitLength, "\x1b]112\x1b\\");
  Append(ttyState.exit, ttyState.exitLength, "\x1b[?1l\x1b>");
  ttyState.handOverLength = ttyState.exitLength;
}

}  // namespace

std::unique_ptr<TtySession> TtySession::Open(std::string& error) {
  const char* term = std::getenv("TERM");
  if (!isatty(STDIN_FILENO)) {
    error = "la entrada no es una terminal: use una terminal de al menos 80x25";
    return nullptr;
  }
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
    error = "TERM falta o es \"dumb\": se necesita una terminal con secuencias ANSI";
    return nullptr;
  }
  if (ttyState.fd >= 0) {
    error = "este programa ya usa la terminal";
    return nullptr;
  }
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("no se pudo abrir /dev/tty: ") + std::strerror(errno);
    return nullptr;
  }
  int wake[2];
  if (tcgetattr(fd, &ttyState.saved) != 0 || pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("no se pudo preparar la terminal: ") + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  bool linuxConsole = std::strncmp(term, "linux", 5) == 0;
  ttyState.fd = fd;
  ttyState.wakeRead = wake[0];
  ttyState.wakeWrite = wake[1];
  ttyState.raw = ttyState.saved;
  cfmakeraw(&ttyState.raw);  // no flow control, no signals from keys, Enter as 13
  ttyState.raw.c_cc[VMIN] = 1;
  ttyState.raw.c_cc[VTIME] = 0;
  ttyState.enterLength = ttyState.exitLength = 0;
  AppendModeSequences(linuxConsole);
  Append(ttyState.exit, ttyState.exitLength, "\x1b[?1049l");
  InstallHandlers();
  tcsetattr(fd, TCSANOW, &ttyState.raw);
  ttyState.owned = 1;
  // A program started by exec inherits them blocked from the one before it;
  // one that arrived on the way is taken now, with the terminal ours to restore.
  SetTerminationSignalsBlocked(false);
  std::unique_ptr<TtySession> terminal(new TtySession(fd, linuxConsole, platform::BackgroundColourErase(term)));
  terminal->UpdateSize();
  return terminal;
}

TtySession::TtySession(int fd, bool linuxConsole, bool backgroundColourErase)
    : fd_(fd), linuxConsole_(linuxConsole), backgroundColourErase_(backgroundColourErase) {}

TtySession::~TtySession() {
  Restore();
  ::close(ttyState.wakeRead);
  ::close(ttyState.wakeWrite);
  ::close(fd_);
  ttyState.fd = -1;
  ttyState.wakeRead = -1;
  ttyState.wakeWrite = -1;
}

void TtySession::UpdateSize() {
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  }
}

bool TtySession::LargeEnough() {
  // Asked at every flush, so that a terminal made smaller while the program
  // is busy is not drawn on before the next key wait redraws it.
  if (ttyState.sizeStale) {
    ttyState.sizeStale = 0;
    UpdateSize();
  }
  if (rows_ == 0 || columns_ == 0) return true;
  return rows_ >= kRows && columns_ >= kColumns;
}

void TtySession::Write(std::string_view bytes) {
  if (!entered_) {
    std::string all(ttyState.enter, ttyState.enterLength);
    all += bytes;
    entered_ = true;
    WriteAll(all.data(), all.size());
    return;
  }
  WriteAll(bytes.data(), bytes.size());
}

TtySession::Wake TtySession::Await(int timeoutMs) {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {ttyState.wakeRead, POLLIN, 0}};
  int n = ::poll(fds, 2, timeoutMs);
  if (n < 0) return Wake::kSignal;  // EINTR: a handler ran
  if (n == 0) return Wake::kTimeout;
  if (fds[1].revents != 0) {
    char drain[64];
    while (::read(ttyState.wakeRead, drain, sizeof drain) > 0) {
    }
    return Wake::kSignal;
  }
  return Wake::kInput;
}

bool TtySession::Read(std::string& into, size_t most) {
  char bytes[256];
  ssize_t n = ::read(fd_, bytes, std::min(most, sizeof bytes));
  if (n > 0) {
    into.append(bytes, static_cast<size_t>(n));
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  return false;  // 0 or EIO: the terminal has gone
}

TtySession::Signals TtySession::TakeSignals() {
  Signals signals;
  signals.terminate = ttyState.terminateSignal;
  if (ttyState.resized || ttyState.resumed) {
    ttyState.resized = 0;
    ttyState.resumed = 0;
    signals.redraw = true;
  }
  return signals;
}

void TtySession::End(int signal) {
  Restore();
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void TtySession::Restore() { GiveBack(); }

bool TerminationRequested() { return ttyState.terminateSignal != 0; }

void TtySession::HandOver() {
  SetTerminationSignalsBlocked(true);
  ttyState.owned = 0;
  WriteAll(ttyState.exit, ttyState.handOverLength);
  tcsetattr(fd_, TCSADRAIN, &ttyState.saved);
}

void TtySession::TakeBack() {
  tcsetattr(fd_, TCSANOW, &ttyState.raw);
  ttyState.owned = 1;
  WriteAll(ttyState.enter, ttyState.enterLength);
  SetTerminationSignalsBlocked(false);
}

}  // namespace platform
