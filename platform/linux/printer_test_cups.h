// For tests only: a CUPS print server of the test's own, and the printer
// description of a queue with a driver.
#pragma once

#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/linux/test_folder.h"

namespace platform {

// A printer description with a driver that takes PDF as it is: the queue's
// device receives exactly what the driver would be given.
inline constexpr const char* kPdfDriver = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PDFOFFICE.PPD"
*Manufacturer: "Office"
*Product: "(Office PDF)"
*ModelName: "Office PDF"
*ShortNickName: "Office PDF"
*NickName: "Office PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)ppd";

// A CUPS scheduler of the test's own, in a scratch folder, listening only on a
// socket there. Each queue's device is a file of the folder, written by a
// backend that appends every job to it.
class PrivateCups {
 public:
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  PrivateCups() {
    const char* candidates[] = {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"};
    for (const char* candidate : candidates) {
      if (::access(candidate, X_OK) == 0) cupsd_ = candidate;
    }
    if (cupsd_.empty() || std::system("command -v lpadmin >/dev/null 2>&1") != 0) {
      why_ = "cupsd or lpadmin is not installed (Debian: cups-daemon, cups-client)";
      return;
    }
    // The scheduler drops root for jobs: its folders must be open to that user.
    std::filesystem::permissions(folder_.Path(), std::filesystem::perms::all & ~std::filesystem::perms::others_write &
                                                     ~std::filesystem::perms::group_write);
    for (const char* sub : {"spool", "cache", "state", "log", "bin", "bin/backend"})
      std::filesystem::create_directories(folder_.Sub(sub));
    for (const char* open : {"tmp", "out"}) {
      std::filesystem::create_directories(folder_.Sub(open));
      std::filesystem::permissions(folder_.Sub(open), std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    }
    std::filesystem::create_directory_symlink("/usr/lib/cups/daemon", folder_.Sub("bin/daemon"));
    Write(folder_.Sub("bin/backend/capture"),
          "#!/bin/sh\n"
          "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"File\"'; exit 0; }\n"
          "out=\"${DEVICE_URI#capture:}\"\n"
          "if [ -n \"$6\" ]; then cat \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n");
    // A printer without paper: the job stops the queue, as CUPS's backends do.
    Write(folder_.Sub("bin/backend/nopaper"),
          "#!/bin/sh\n"
          "[ $# -eq 0 ] && { echo 'direct nopaper \"Unknown\" \"No paper\"'; exit 0; }\n"
          "echo 'STATE: +media-empty-error' >&2\n"
          "exit 4\n");
    // A capture that takes its time, as a printer does: the job is done
    // only once the bytes are on the device.
    Write(folder_.Sub("bin/backend/slowcapture"),
          "#!/bin/sh\n"
          "[ $# -eq 0 ] && { echo 'direct slowcapture \"Unknown\" \"Slow file\"'; exit 0; }\n"
          "out=\"${DEVICE_URI#slowcapture:}\"\n"
          "sleep 1\n"
          "if [ -n \"$6\" ]; then cat \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n");
    // A network printer on a TCP port, as CUPS's socket backend drives it: it
    // tries to connect until the printer answers, with the reason
    // connecting-to-device and a warning for the queue's message meanwhile.
    Write(folder_.Sub("bin/backend/socket"),
          "#!/bin/bash\n"
          "[ $# -eq 0 ] && { echo 'network socket \"Unknown\" \"AppSocket\"'; exit 0; }\n"
          "address=\"${DEVICE_URI#socket://}\"; host=\"${address%%:*}\"; port=\"${address##*:}\"\n"
          "echo 'STATE: +connecting-to-device' >&2\n"
          "until { exec 3<>\"/dev/tcp/$host/$port\"; } 2>/dev/null; do\n"
          "  echo 'WARNING: The printer is unreachable at this time.' >&2\n"
          "  sleep 1\n"
          "done\n"
          "echo 'STATE: -connecting-to-device' >&2\n"
          "echo 'INFO: Connected to printer.' >&2\n"
          "if [ -n \"$6\" ]; then cat \"$6\" >&3; else cat >&3; fi\n"
          "exec 3>&-\n");
    // A network printer that the backend finds switched off: the queue's
    // reasons say it is offline while the backend keeps trying.
    Write(folder_.Sub("bin/backend/offline"),
          "#!/bin/sh\n"
          "[ $# -eq 0 ] && { echo 'network offline \"Unknown\" \"Offline\"'; exit 0; }\n"
          "echo 'STATE: +offline-report' >&2\n"
          "echo 'WARNING: La impresora esta apagada.' >&2\n"
          "sleep 120\n");
    for (const char* backend : {"capture", "nopaper", "slowcapture", "socket", "offline"}) {
      std::filesystem::permissions(folder_.Sub(std::string("bin/backend/") + backend),
                                   std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                       std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                       std::filesystem::perms::others_exec);
    }
    Write(folder_.Sub("driver.ppd"), kPdfDriver);
    socket_ = folder_.Sub("cups.sock");
    Write(folder_.Sub("cupsd.conf"),
          "Listen " + socket_ + "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
          "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
          "<Policy default>\n<Limit All>\nOrder deny,allow\nAllow all\n</Limit>\n</Policy>\n");
    std::string files = "ServerRoot " + folder_.Path() + "\nRequestRoot " + folder_.Sub("spool") +
                        "\nCacheDir " + folder_.Sub("cache") + "\nStateDir " + folder_.Sub("state") +
                        "\nTempDir " + folder_.Sub("tmp") + "\nServerBin " + folder_.Sub("bin") +
                        "\nErrorLog " + folder_.Sub("log/error_log") + "\nAccessLog " + folder_.Sub("log/access_log") +
                        "\nPageLog " + folder_.Sub("log/page_log") + "\n";
    if (::geteuid() == 0) files += "User lp\nGroup lp\n";
    Write(folder_.Sub("cups-files.conf"), files);

    pid_ = ::fork();
    if (pid_ == 0) {
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      std::string conf = folder_.Sub("cupsd.conf"), filesConf = folder_.Sub("cups-files.conf");
      ::execl(cupsd_.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", filesConf.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int tries = 0; tries < 200 && !Listening(); ++tries) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        why_ = "cupsd would not start here: " + Read(folder_.Sub("log/error_log")).substr(0, 200);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!Listening()) {
      why_ = "cupsd did not listen within 10 s";
      return;
    }
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    cupsSetServer(socket_.c_str());
    // The default queue is the server's alone: no user's lpoptions or
    // environment chooses another.
    ::setenv("HOME", folder_.Path().c_str(), 1);
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
  }

  ~PrivateCups() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }

  bool Started() const { return why_.empty(); }
  const std::string& Socket() const { return socket_; }
  const std::string& Home() const { return folder_.Path(); }
  const std::string& Why() const { return why_; }

  // Runs a CUPS administration command against this scheduler.
  bool Admin(const std::string& command) {
    std::string line = "CUPS_SERVER='" + socket_ + "' " + command + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
  }
  bool AddQueue(const std::string& name, bool driver) {
    std::string line = "lpadmin -p " + name + " -E -v capture:" + Device(name);
    if (driver) line += " -P " + folder_.Sub("driver.ppd");
    return Admin(line);
  }
  std::string Device(const std::string& name) const { return folder_.Sub("out/" + name); }
  // A raw queue whose device is a printer on a TCP port of this machine.
  bool AddSocketQueue(const std::string& name, int port) {
    return Admin("lpadmin -p " + name + " -E -v socket://127.0.0.1:" + std::to_string(port));
  }
  // A raw queue whose device takes a second to take each job.
  bool AddSlowQueue(const std::string& name) {
    return Admin("lpadmin -p " + name + " -E -v slowcapture:" + Device(name));
  }

  // The jobs of the queue (all when "") that have not ended.
  int ActiveJobs(const std::string& name = "") {
    cups_job_t* jobs = nullptr;
    int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.empty() ? nullptr : name.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    return count;
  }
  // The jobs of the queue that printed.
  int CompletedJobs(const std::string& name) {
    cups_job_t* jobs = nullptr;
    int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_COMPLETED);
    int completed = 0;
    for (int i = 0; i < count; ++i) completed += jobs[i].state == IPP_JSTATE_COMPLETED ? 1 : 0;
    cupsFreeJobs(count, jobs);
    return completed;
  }

  // Waits until the server says the queue is stopped; false after 10 s.
  bool StopsWithin10Seconds(const std::string& name) {
    for (int tries = 0; tries < 200; ++tries) {
      cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
      const char* state = dest != nullptr ? cupsGetOption("printer-state", dest->num_options, dest->options) : nullptr;
      bool stopped = state != nullptr && std::string(state) == "5";
      cupsFreeDests(dest != nullptr ? 1 : 0, dest);
      if (stopped) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // What the queue's device received once every job on the scheduler is done.
  std::string Printed(const std::string& name) {
    for (int tries = 0; tries < 300; ++tries) {
      cups_job_t* jobs = nullptr;
      int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
      cupsFreeJobs(count, jobs);
      if (count == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Read(Device(name));
  }

  // The titles of the jobs the queue was given, in order.
  std::vector<std::string> Titles(const std::string& name) {
    cups_job_t* jobs = nullptr;
    int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<std::string> titles;
    for (int i = count - 1; i >= 0; --i) titles.push_back(jobs[i].title);
    cupsFreeJobs(count, jobs);
    return titles;
  }

 private:
  bool Listening() const {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_.c_str());
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
  }

  ScratchFolder folder_;
  std::string cupsd_;
  std::string socket_;
  std::string why_;
  pid_t pid_ = -1;
};

// A TCP port of this machine on which nothing listens (as long as no one
// takes it meanwhile).
inline int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A network printer that answers on a TCP port of this machine: it takes
// every connection and keeps what each sent as one job.
class NetworkPrinter {
 public:
  explicit NetworkPrinter(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    listening_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd_, 8) == 0;
    if (listening_) thread_ = std::thread([this] { Serve(); });
  }
  ~NetworkPrinter() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  bool Listening() const { return listening_; }
  // The jobs received whole so far.
  std::vector<std::string> Jobs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_;
  }
  // Waits up to 10 s for `count` jobs.
  std::vector<std::string> JobsWithin10Seconds(size_t count) {
    for (int tries = 0; tries < 200 && Jobs().size() < count; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return Jobs();
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd wait{fd_, POLLIN, 0};
      if (::poll(&wait, 1, 50) <= 0) continue;
      int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::string job;
      char buffer[4096];
      for (ssize_t n; (n = ::read(client, buffer, sizeof buffer)) > 0;) job.append(buffer, static_cast<size_t>(n));
      ::close(client);
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(job);
    }
  }
  int fd_ = -1;
  bool listening_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> jobs_;
};

// A print server that takes connections on a socket and never answers.
class SilentServer {
 public:
  explicit SilentServer(std::string path) : path_(std::move(path)) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 16);
  }
  ~SilentServer() {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

// Starts the server for a TEST, or skips the TEST with the reason in one line.
#define START_CUPS_OR_SKIP(cups)   \
  ::platform::PrivateCups cups;    \
  if (!cups.Started()) GTEST_SKIP() << cups.Why()

}  // namespace platform
