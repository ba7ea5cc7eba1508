// For tests only: a CUPS print server of the test's own, and the printer
// description of a queue with a driver.
#pragma once

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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
    for (const char* backend : {"capture", "nopaper"}) {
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

// Starts the server for a TEST, or skips the TEST with the reason in one line.
#define START_CUPS_OR_SKIP(cups)   \
  ::platform::PrivateCups cups;    \
  if (!cups.Started()) GTEST_SKIP() << cups.Why()

}  // namespace platform
