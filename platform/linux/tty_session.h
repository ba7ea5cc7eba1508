// The controlling terminal held for the life of the program: raw mode, the
// alternate screen, its size, and the signal handlers that give it back on
// every way out (normal exit, termination signals, crashes, stop and continue).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// There is one per process: the signal handlers that give the terminal back
// need its state.
class TtySession {
 public:
  // Opens /dev/tty, puts it in raw mode and installs the handlers that restore
  // it. Refuses, with a one-line reason, when standard input is not a terminal
  // or TERM is unset or "dumb".
  static std::unique_ptr<TtySession> Open(std::string& error);
  ~TtySession();
  TtySession(const TtySession&) = delete;
  TtySession& operator=(const TtySession&) = delete;

  bool LinuxConsole() const { return linuxConsole_; }
  // False where TERM's description says erases blank in the terminal's own
  // colours rather than in the colour in force.
  bool BackgroundColourErase() const { return backgroundColourErase_; }
  // False while the terminal is smaller than 80x25. A terminal that does not
  // tell its size is taken to be large enough.
  bool LargeEnough();
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  // Writes all the bytes in one loop; the first write also enters the
  // alternate screen, so that the screen changes once. A failed write is
  // dropped: the hang-up behind it is noticed by the next read.
  void Write(std::string_view bytes);

  enum class Wake { kInput, kSignal, kTimeout };
  // Blocks in poll() on the terminal and the signal pipe, at most timeoutMs
  // (-1: no limit).
  Wake Await(int timeoutMs);
  // Appends what the terminal has, at most `most` bytes; false once it has
  // hung up.
  bool Read(std::string& into, size_t most);

  struct Signals {
    int terminate = 0;    // SIGTERM, SIGHUP, SIGINT or SIGQUIT arrived
    bool redraw = false;  // resized, or continued after a stop
  };
  Signals TakeSignals();

  // Gives the terminal back and ends the process as that signal would.
  [[noreturn]] void End(int signal);
  // Modes, colours, cursor and the main screen as they were; keys typed
  // meanwhile are dropped. Safe to call more than once.
  void Restore();
  // Before exec: the modes as they were, colours and cursor reset, but the
  // alternate screen kept, so that the next program's screen replaces this
  // one without the shell showing in between. Termination signals stay blocked
  // until the next program has its handlers, so none is lost on the way.
  void HandOver();
  // After a failed exec: raw mode and the alternate screen again. The caller
  // redraws.
  void TakeBack();

 private:
  TtySession(int fd, bool linuxConsole, bool backgroundColourErase);
  void UpdateSize();

  int fd_;
  bool linuxConsole_;
  bool backgroundColourErase_;
  bool entered_ = false;
  int rows_ = 0, columns_ = 0;
};

// A termination signal has arrived and waits for the next key wait to end
// the program: a device call that waits long asks, to return in time.
bool TerminationRequested();

}  // namespace platform
