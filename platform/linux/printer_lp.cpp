#include "platform/linux/printer_lp.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/device_codes.h"
#include "platform/linux/errors.h"

extern char** environ;

namespace platform {
namespace {

std::string SpoolDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

}  // namespace

LpPrinter::LpPrinter(std::string queue, std::string command) : queue_(std::move(queue)), command_(std::move(command)) {}

LpPrinter::~LpPrinter() {
  if (spool_ >= 0) ::close(spool_);
}

int LpPrinter::OpenSpool() {
  if (spool_ >= 0) return kOk;
  // An unnamed file: nothing is left behind whatever becomes of the program.
  spool_ = ::open(SpoolDirectory().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (spool_ < 0) return PrinterCode(errno);
  length_ = 0;
  return kOk;
}

int LpPrinter::BeginJob() {
  if (spool_ >= 0) {
    ::close(spool_);
    spool_ = -1;
  }
  return OpenSpool();
}

int LpPrinter::Write(std::string_view bytes) {
  if (int code = OpenSpool()) return code;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(spool_, bytes.data() + done, bytes.size() - done, length_ + static_cast<int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // A piece of a failed unit stays past length_: the retried unit writes
    // over it, and RunLp cuts the spool to length_ before lp reads it.
    if (n <= 0) return PrinterCode(n == 0 ? ENOSPC : errno);
    done += static_cast<size_t>(n);
  }
  length_ += static_cast<int64_t>(bytes.size());
  return kOk;
}

int LpPrinter::RunLp() {
  std::vector<std::string> words = {command_, "-s"};
  if (!queue_.empty()) {
    words.push_back("-d");
    words.push_back(queue_);
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // lp reads the job from offset 0 of the spool and says nothing on our screen.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, spool_, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (::ftruncate(spool_, length_) != 0 || ::lseek(spool_, 0, SEEK_SET) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return PrinterCode(errno);
  }
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, command_.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return kDeviceTimeout;

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return kDeviceTimeout;
  }
  // posix_spawnp reports a program it could not run as exit status 127.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return kDeviceTimeout;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kOk : kDeviceFault;
}

int LpPrinter::EndJob() {
  if (spool_ < 0) return kOk;
  if (int code = RunLp()) return code;
  ::close(spool_);
  spool_ = -1;
  length_ = 0;
  return kOk;
}

}  // namespace platform
