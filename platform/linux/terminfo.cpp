#include "platform/linux/terminfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// The compiled entry (term(5)): six little-endian 16-bit numbers (the magic
// number, the sizes of the names, the booleans, the numbers and the strings,
// and of the string table), the names, then one byte per boolean capability
// in their fixed order.
constexpr int kLegacyMagic = 0432;
constexpr int kWideNumbersMagic = 01036;  // 32-bit numbers; the booleans are where they were
constexpr size_t kHeaderSize = 12;
constexpr int kBackgroundColourEraseIndex = 28;  // "bce" among the booleans
// More than a header, the longest names and every boolean ever take.
constexpr size_t kReadAtMost = 4096;

const char* const kSystemFolders[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
constexpr const char* kSystemFolder = "/usr/share/terminfo";

int Short(const std::string& bytes, size_t at) {
  auto value = static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
  return static_cast<int16_t>(value);
}

std::optional<std::string> ReadStart(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::string bytes(kReadAtMost, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

std::optional<bool> BackgroundColourEraseIn(const std::string& entry) {
  if (entry.size() < kHeaderSize) return std::nullopt;
  int magic = Short(entry, 0);
  if (magic != kLegacyMagic && magic != kWideNumbersMagic) return std::nullopt;
  int namesSize = Short(entry, 2), booleanCount = Short(entry, 4);
  if (namesSize < 0 || booleanCount < 0) return std::nullopt;
  // An entry from before the capability existed does not have it.
  if (booleanCount <= kBackgroundColourEraseIndex) return false;
  size_t at = kHeaderSize + static_cast<size_t>(namesSize) + kBackgroundColourEraseIndex;
  if (at >= entry.size()) return std::nullopt;
  return entry[at] == 1;
}

// A name that could leave the folder, or that no description can have.
bool PlainName(std::string_view term) {
  return !term.empty() && term.size() < 256 && term.find('/') == std::string_view::npos && term != "." &&
         term != "..";
}

}  // namespace

std::vector<std::string> TerminfoFolders() {
  std::vector<std::string> folders;
  if (const char* own = std::getenv("TERMINFO"); own != nullptr && *own != '\0') folders.emplace_back(own);
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    folders.push_back(std::string(home) + "/.terminfo");
  if (const char* list = std::getenv("TERMINFO_DIRS"); list != nullptr && *list != '\0') {
    std::string_view rest = list;
    while (true) {
      size_t colon = rest.find(':');
      std::string_view folder = rest.substr(0, colon);
      folders.emplace_back(folder.empty() ? std::string_view(kSystemFolder) : folder);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* folder : kSystemFolders) folders.emplace_back(folder);
  return folders;
}

std::optional<bool> DescribedBackgroundColourErase(std::string_view term, const std::vector<std::string>& folders) {
  if (!PlainName(term)) return std::nullopt;
  // Entries sit under their first letter, or (on file systems that fold
  // case) under its two hexadecimal digits.
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
  for (const std::string& folder : folders) {
    for (std::string_view under : {std::string_view(term.data(), 1), std::string_view(hex, 2)}) {
      std::optional<std::string> entry = ReadStart(folder + '/' + std::string(under) + '/' + std::string(term));
      if (!entry) continue;
      if (std::optional<bool> erase = BackgroundColourEraseIn(*entry)) return erase;
    }
  }
  return std::nullopt;
}

bool BackgroundColourErase(std::string_view term) {
  return DescribedBackgroundColourErase(term, TerminfoFolders()).value_or(true);
}

}  // namespace platform
