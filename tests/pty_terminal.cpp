/*
 * Runs a program on a pseudo-terminal and keeps the screen a person would see, so that tests can
 * type keys and read cells. Output travels one way: Pump reads the master side, keeps the raw
 * bytes and feeds them to a libvterm emulator, from which the text, cursor and colour queries
 * answer. Nothing reads in the background, so the screen moves on only while a typing or waiting
 * call pumps. The exit status is collected once and kept. Temporary folders, a fixed environment
 * and a run without any terminal complete the harness.
 */
#include "tests/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace harness {
namespace {

// Encodes one code point in one to four bytes. ░ is U+2591 and takes the three-byte branch: E2 96
// 91.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The child's environment as execve takes it.
struct EnvironmentBlock {
  // A name without a value is left out, so the program does not see that variable at all.
  explicit EnvironmentBlock(const Environment& environment) {
    for (const auto& [name, value] : environment)
      if (value) texts.push_back(name + "=" + *value);
    // Taken only once texts is complete: a later push_back could move the strings and leave these
    // pointers dangling. The list ends with a null pointer, as execve requires.
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
  }
  std::vector<std::string> texts;
  std::vector<char*> pointers;
};

// Runs in the child and does not return. It leaves with _exit, so that buffers copied from the
// test runner are not flushed a second time; status 126 means the folder could not be entered, 127
// that the program could not be started.
[[noreturn]] void ExecProgram(const std::string& program, const std::string& directory, EnvironmentBlock& env,
                              std::vector<std::string> extra) {
  if (chdir(directory.c_str()) != 0) _exit(126);
  // The program's own name becomes its first argument. Without a slash rfind gives npos, and npos
  // + 1 is 0, which keeps the whole string.
  std::string name = program.substr(program.rfind('/') + 1);
  std::vector<char*> arguments = {name.data()};
  for (std::string& argument : extra) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  // The test runner may have blocked or ignored signals; the program starts clean.
  sigset_t none;
  // Both the signal mask and ignored signals survive execve, so each has to be reset here.
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
  rlimit noCore{0, 0};  // crash tests leave no core files behind
  setrlimit(RLIMIT_CORE, &noCore);
  execve(program.c_str(), arguments.data(), env.pointers.data());
  _exit(127);
}

// Reads until every write end of the pipe is closed. An interrupted read is tried again; another
// error ends the text with what has come so far.
std::string ReadAll(int fd) {
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace

std::string ProgramPath(std::string_view name) { return std::string(PROGRAM_DIRECTORY) + "/" + std::string(name); }

DemoFolder::DemoFolder() {
  // mkdtemp writes the unique name over the X's, so it needs a string it may change.
  std::string pattern = (std::filesystem::temp_directory_path() / "demo-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
  std::filesystem::create_directory(path_ + "/A");
}

DemoFolder::~DemoFolder() {
  // The error code keeps remove_all from throwing out of a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

Environment StandardEnvironment(const Environment& extra) {
  Environment environment = {
      {"TERM", "xterm-256color"},
      {"LANG", "C.UTF-8"},
      {"TODAY", "28011996"},
      {"PATH", "/usr/bin:/bin"},
  };
  // The caller's entries win over the standard ones, and an entry without a value takes a variable
  // away.
  for (const auto& [name, value] : extra) environment[name] = value;
  return environment;
}

struct EmulatorCallbacks {
  // libvterm calls plain functions and hands back the pointer registered with them, here the
  // PtyTerminal.
  static int Bell(void* self) {
    ++static_cast<PtyTerminal*>(self)->bells_;
    return 1;
  }
  static int Property(VTermProp property, VTermValue* value, void* self) {
    auto* terminal = static_cast<PtyTerminal*>(self);
    if (property == VTERM_PROP_CURSORVISIBLE) terminal->cursorVisible_ = value->boolean;
    if (property == VTERM_PROP_ALTSCREEN) terminal->alternateScreen_ = value->boolean;
    if (property == VTERM_PROP_CURSORSHAPE) terminal->cursorShape_ = value->number;
    return 1;
  }
};

namespace {
// The emulator keeps this pointer, so the table must outlive every terminal. Drawing needs no
// callback because cells are read on demand.
const VTermScreenCallbacks kCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = EmulatorCallbacks::Property,
    .bell = EmulatorCallbacks::Bell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};
}  // namespace

PtyTerminal::PtyTerminal(const std::string& program, const std::string& directory, const Environment& environment,
                         int rows, int columns, const std::vector<std::string>& arguments) {
  vterm_ = vterm_new(rows, columns);
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  EnvironmentBlock env(environment);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  // Only the child gets 0 from forkpty, with the slave side already its input, output and
  // controlling terminal.
  if (pid_ == 0) ExecProgram(program, directory, env, arguments);
  if (pid_ < 0) std::abort();
  // The slave side stays open here so that its modes can still be read, and the last output
  // fetched, after the program has ended. O_NOCTTY keeps it from becoming the test runner's own
  // terminal.
  slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  // A program started later must not inherit the master: while a copy was open elsewhere, closing
  // this one would hang nothing up.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
}

PtyTerminal::~PtyTerminal() {
  // Running has already reaped a program that ended, and its number may belong to another process
  // by now, so only a live one is killed.
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  vterm_free(vterm_);
}

// One read of at most 8192 bytes. False means no output within waitMs, a read error or a master
// already closed.
bool PtyTerminal::Pump(int waitMs) {
  if (master_ < 0) return false;
  pollfd fd = {master_, POLLIN, 0};
  if (poll(&fd, 1, waitMs) <= 0 || (fd.revents & POLLIN) == 0) return false;
  char buffer[8192];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  received_.append(buffer, static_cast<size_t>(n));
  vterm_input_write(vterm_, buffer, static_cast<size_t>(n));
  return true;
}

void PtyTerminal::Type(std::string_view key) {
  [[maybe_unused]] ssize_t n = write(master_, key.data(), key.size());
  // A person types slower than a program answers: read the answer until the
  // output rests, so that the next key arrives in a read of its own.
  auto limit = std::chrono::steady_clock::now() + 1s;
  // Ends after 30 ms of silence, or after about a second for a program that keeps drawing.
  while (Pump(30) && std::chrono::steady_clock::now() < limit) {
  }
}

void PtyTerminal::TypeText(std::string_view text) {
  // A terminal sends a character's UTF-8 bytes in one write.
  for (size_t at = 0; at < text.size();) {
    // A byte of the form 10xxxxxx continues a character: ñ is C3 B1, so both bytes go out
    // together.
    size_t length = 1;
    while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) ++length;
    Type(text.substr(at, length));
    at += length;
  }
}

bool PtyTerminal::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Tested before any output is read, so text still standing from an earlier screen satisfies a
    // wait at once.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Pump(20);
  }
}

bool PtyTerminal::WaitForText(int row, int column, std::string_view utf8, std::chrono::milliseconds limit) {
  // The width in cells is the number of characters, not of bytes.
  int width = 0;
  // The frame ":[ ░ ]" is 8 bytes but 6 cells, because ░ takes three bytes.
  for (char c : utf8)
    if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++width;
  return WaitFor([&] { return Text(row, column, width) == utf8; }, limit);
}

// Rows and columns count from 1, the emulator's from 0. Width 0 means the rest of the row, a
// longer width is cut at the edge, and an empty cell reads as a space.
std::string PtyTerminal::Text(int row, int column, int width) const {
  int rows = 0, columns = 0;
  vterm_get_size(vterm_, &rows, &columns);
  if (width == 0) width = columns - column + 1;
  std::string out;
  for (int c = column; c < column + width && c <= columns; ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cell);
    AppendUtf8(out, cell.chars[0] == 0 ? ' ' : cell.chars[0]);
  }
  return out;
}

bool PtyTerminal::Highlighted(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  // Only palette colours count; the same shade given as RGB does not.
  bool brightWhite = VTERM_COLOR_IS_INDEXED(&cell.fg) && cell.fg.indexed.idx == 15;
  bool black = VTERM_COLOR_IS_INDEXED(&cell.bg) && cell.bg.indexed.idx == 0;
  return cell.attrs.bold && brightWhite && black;
}

int PtyTerminal::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row + 1;
}

int PtyTerminal::CursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col + 1;
}

std::string PtyTerminal::Dump() const {
  int rows = 0, columns = 0;
  vterm_get_size(vterm_, &rows, &columns);
  std::string out = "\n";
  for (int r = 1; r <= rows; ++r) {
    char label[16];
    std::snprintf(label, sizeof label, "%2d|", r);
    out += label + Text(r, 1) + "|\n";
  }
  out += "cursor " + std::to_string(CursorRow()) + "," + std::to_string(CursorColumn()) +
         (cursorVisible_ ? " shown" : " hidden") + ", bells " + std::to_string(bells_) + "\n";
  return out;
}

bool PtyTerminal::Running() {
  // A child can be waited for once, so the first status found is kept and answers later calls.
  if (status_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  return !status_;
}

bool PtyTerminal::Stopped() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name stands in brackets and may itself hold a bracket or a space, so the last one is
  // sought. In "1234 (veltram) T" the state letter is two places after it.
  size_t name = text.rfind(')');
  return name != std::string::npos && name + 2 < text.size() && text[name + 2] == 'T';
}

std::optional<int> PtyTerminal::WaitForExit(std::chrono::milliseconds limit) {
  // Waiting also pumps, so a program with much to write is not stuck on a full terminal. What
  // remains is drained afterwards; the result is empty if the limit passed first.
  WaitFor([&] { return !Running(); }, limit);
  while (Pump(0)) {
  }
  return status_;
}

bool PtyTerminal::CookedMode() const {
  termios modes{};
  if (tcgetattr(slave_, &modes) != 0) return false;
  return (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO) && (modes.c_lflag & ISIG) && (modes.c_iflag & ICRNL);
}

void PtyTerminal::Resize(int rows, int columns) {
  // The emulator changes size first, so that what the program redraws on SIGWINCH meets the new
  // size.
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
}

// Closing the master makes the kernel send SIGHUP to the program's session. The screen keeps its
// last contents, and the -1 values stop Pump and the destructor from using closed descriptors.
void PtyTerminal::HangUp() {
  close(slave_);
  slave_ = -1;
  close(master_);
  master_ = -1;
}

PlainRun RunWithoutTerminal(const std::string& program, const std::string& directory,
                            const Environment& environment, const std::vector<std::string>& arguments) {
  EnvironmentBlock env(environment);
  int output[2], errors[2];
  if (pipe(output) != 0 || pipe(errors) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    dup2(output[1], 1);
    dup2(errors[1], 2);
    // No controlling terminal either, so /dev/tty cannot be reached behind stdin's back.
    setsid();
    ExecProgram(program, directory, env, arguments);
  }
  // The parent's copies of the write ends must go, or ReadAll would wait for an end that does not
  // come.
  close(output[1]);
  close(errors[1]);
  PlainRun run;
  run.output = ReadAll(output[0]);
  run.errors = ReadAll(errors[0]);
  close(output[0]);
  close(errors[0]);
  waitpid(pid, &run.status, 0);
  return run;
}

}  // namespace harness
