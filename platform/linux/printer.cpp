#include "platform/linux/printer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/cp437.h"
#include "platform/device_codes.h"
#include "platform/linux/errors.h"
#include "platform/linux/printer_sinks.h"
#include "platform/linux/tty_session.h"

namespace platform {

FilePrinter::~FilePrinter() {
  if (!held_.empty()) (void)WriteHeld();
  if (fd_ >= 0) ::close(fd_);
}

int FilePrinter::OpenSink() {
  if (fd_ >= 0) return kOk;
  do {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  } while (fd_ < 0 && errno == EINTR);
  return fd_ >= 0 ? kOk : PrinterCode(errno);
}

int FilePrinter::WriteHeld() {
  if (int code = OpenSink()) return code;
  struct stat before {};
  bool regular = ::fstat(fd_, &before) == 0 && S_ISREG(before.st_mode);
  if (regular && before.st_nlink == 0) {
    // Bytes written to a removed file would be reported printed and never be
    // seen; the retry makes the file again.
    ::close(fd_);
    fd_ = -1;
    return kDeviceTimeout;
  }
  size_t done = 0;
  while (done < held_.size()) {
    ssize_t n = ::write(fd_, held_.data() + done, held_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int error = n == 0 ? ENOSPC : errno;
      // Only a file can take back what it was given; a device has printed it.
      bool takenBack = done == 0 || (regular && ::ftruncate(fd_, before.st_size) == 0);
      if (!takenBack) held_.erase(0, done);
      return PrinterCode(error);
    }
    done += static_cast<size_t>(n);
  }
  held_.clear();
  return kOk;
}

int FilePrinter::BeginJob() { return OpenSink(); }

int FilePrinter::Write(std::string_view bytes) {
  if (int code = OpenSink()) return code;
  if (!held_.empty() && held_.size() + bytes.size() > kHeldBytes) {
    if (int code = WriteHeld()) return code;
  }
  if (held_.capacity() < kHeldBytes) held_.reserve(kHeldBytes);
  held_.append(bytes);
  return kOk;
}

int FilePrinter::EndJob() {
  if (fd_ < 0 && held_.empty()) return kOk;
  if (int code = WriteHeld()) return code;
  int result;
  do {
    result = ::fdatasync(fd_);
  } while (result != 0 && errno == EINTR);
  // A device that cannot be synced has taken its bytes all the same.
  if (result != 0 && errno != EINVAL && errno != EROFS) return PrinterCode(errno);
  ::close(fd_);
  fd_ = -1;
  return kOk;
}

namespace {

// The module's path beside the running program, found as the programs find
// each other: never through the current folder or a search path.
std::string SinkModulePath() {
  char self[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return kSinkModule;
  std::string path(self, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1) + kSinkModule;
}

// Loaded once and kept: the sinks' libraries start threads and keep state
// that must outlive every job.
SinkMaker LoadSinkMaker(const std::string& path, std::string& words) {
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* error = ::dlerror();
    words = error != nullptr ? error : "no se pudo cargar";
    // The loader names the whole path first; the file's name says enough
    // and leaves room on the row for why.
    if (words.starts_with(path)) words.erase(0, path.rfind('/') + 1);
    words = "modulo de impresion " + words;
    return nullptr;
  }
  auto maker = reinterpret_cast<SinkMaker>(::dlsym(module, kSinkEntryPoint));
  if (maker == nullptr) words = std::string("el modulo de impresion no es de esta version: ") + kSinkEntryPoint;
  return maker;
}

}  // namespace

ModulePrinter::ModulePrinter(SinkKind kind, std::string target, std::string title, std::string modulePath)
    : kind_(kind),
      modulePath_(modulePath.empty() ? SinkModulePath() : std::move(modulePath)),
      target_(std::move(target)),
      title_(std::move(title)) {}

int ModulePrinter::Load() {
  if (sink_ != nullptr) return kOk;
  std::string words;
  SinkMaker maker = LoadSinkMaker(modulePath_, words);
  Printer* sink = maker != nullptr ? maker(kind_, target_.c_str(), title_.c_str(), TerminationRequested) : nullptr;
  if (sink == nullptr) {
    reason_ = Cp437(words);
    for (char& c : reason_) {
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    }
    if (reason_.size() > static_cast<size_t>(kColumns)) reason_.resize(kColumns);
    return kDeviceFault;
  }
  reason_.clear();
  sink_.reset(sink);
  return kOk;
}

int ModulePrinter::BeginJob() {
  if (int code = Load()) return code;
  return sink_->BeginJob();
}

int ModulePrinter::Write(std::string_view bytes) {
  if (int code = Load()) return code;
  return sink_->Write(bytes);
}

int ModulePrinter::EndJob() {
  if (int code = Load()) return code;
  return sink_->EndJob();
}

std::string ModulePrinter::FailureReason() const { return sink_ != nullptr ? sink_->FailureReason() : reason_; }

// "lp:QUEUE" (or "lp:" for the default queue) is a CUPS queue, "lp-raw:QUEUE"
// one that gets the exact bytes whatever its driver; a path ending in ".pdf"
// (any case) is a PDF of the pages; anything else a plain file.
std::unique_ptr<Printer> MakePrinterFor(std::string_view target, std::string_view jobTitle) {
  for (auto [prefix, kind] : {std::pair{std::string_view("lp:"), SinkKind::kQueue},
                              std::pair{std::string_view("lp-raw:"), SinkKind::kRawQueue}}) {
    if (target.starts_with(prefix)) {
      return std::make_unique<ModulePrinter>(kind, std::string(target.substr(prefix.size())), std::string(jobTitle));
    }
  }
  if (target.size() > 4) {
    std::string ending(target.substr(target.size() - 4));
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == ".pdf") return std::make_unique<ModulePrinter>(SinkKind::kPdf, std::string(target), std::string(jobTitle));
  }
  return std::make_unique<FilePrinter>(std::string(target));
}

std::unique_ptr<Printer> MakePrinter() {
  const char* value = std::getenv("LPT1");
  // The queue lists the job under the program's name, as the operator knows it.
  std::string title = program_invocation_short_name;
  for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return MakePrinterFor(value != nullptr && *value != '\0' ? value : "LPT1.PRN", title + " LISTADO");
}

}  // namespace platform
