#include "platform/linux/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/device_codes.h"
#include "platform/linux/errors.h"
#include "platform/linux/printer_cups.h"
#include "platform/linux/printer_pdf.h"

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

// "lp:QUEUE" (or "lp:" for the default queue) is a CUPS queue, "lp-raw:QUEUE"
// one that gets the exact bytes whatever its driver; a path ending in ".pdf"
// (any case) is a PDF of the pages; anything else a plain file.
std::unique_ptr<Printer> MakePrinterFor(std::string_view target, std::string_view jobTitle) {
  for (auto [prefix, raw] : {std::pair{std::string_view("lp:"), false}, std::pair{std::string_view("lp-raw:"), true}}) {
    if (target.starts_with(prefix)) {
      return std::make_unique<CupsPrinter>(std::string(target.substr(prefix.size())), raw, std::string(jobTitle));
    }
  }
  if (target.size() > 4) {
    std::string ending(target.substr(target.size() - 4));
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == ".pdf") return std::make_unique<PdfPrinter>(std::string(target));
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
