#include "platform/linux/terminfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/linux/test_folder.h"

namespace platform {
namespace {

// A compiled entry as tic writes it: the header, the names, `booleans` (one
// byte each, "bce" the 29th), and no numbers or strings.
std::string Entry(int magic, const std::string& names, const std::string& booleans) {
  std::string bytes;
  auto put = [&](int value) {
    bytes += static_cast<char>(value & 0xff);
    bytes += static_cast<char>((value >> 8) & 0xff);
  };
  put(magic);
  put(static_cast<int>(names.size()) + 1);
  put(static_cast<int>(booleans.size()));
  put(0);
  put(0);
  put(0);
  bytes += names;
  bytes += '\0';
  bytes += booleans;
  return bytes;
}

std::string Booleans(int count, bool backgroundColourErase) {
  std::string booleans(static_cast<size_t>(count), '\0');
  booleans[1] = 1;  // "am", as nearly every entry has
  if (count > 28) booleans[28] = backgroundColourErase ? 1 : 0;
  return booleans;
}

void Put(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(Terminfo, TheBackgroundColourEraseFlagIsReadFromTheCompiledEntry) {
  ScratchFolder folder;
  const std::string db = folder.Sub("terminfo");
  Put(db + "/e/erasing", Entry(0432, "erasing|colour erase", Booleans(38, true)));
  Put(db + "/p/plain", Entry(0432, "plain|no colour erase", Booleans(38, false)));
  Put(db + "/w/wide", Entry(01036, "wide|32-bit numbers", Booleans(44, true)));
  Put(db + "/6f/old", Entry(0432, "old|entry under its letter's hex digits", Booleans(38, true)));
  Put(db + "/s/short", Entry(0432, "short|from before the flag", Booleans(20, true)));
  Put(db + "/c/cut", Entry(0432, "cut|ends inside the booleans", Booleans(38, true)).substr(0, 30));
  Put(db + "/b/badmagic", Entry(0x1234, "badmagic", Booleans(38, true)));
  Put(db + "/t/tiny", "\x1a\x01");
  std::filesystem::create_directories(db + "/d/dir");

  const struct {
    const char* term;
    std::optional<bool> erase;
  } cases[] = {
      {"erasing", true},        {"plain", false},          {"wide", true},    {"old", true},
      {"short", false},         {"cut", std::nullopt},     {"badmagic", std::nullopt},
      {"tiny", std::nullopt},   {"dir", std::nullopt},     {"missing", std::nullopt},
      {"", std::nullopt},       {"../e/erasing", std::nullopt}, {"..", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribedBackgroundColourErase(c.term, {db}), c.erase) << c.term;
}

TEST(Terminfo, TheFirstFolderWithAReadableEntryAnswers) {
  ScratchFolder folder;
  Put(folder.Sub("own/t/term"), Entry(0432, "term", Booleans(38, false)));
  Put(folder.Sub("system/t/term"), Entry(0432, "term", Booleans(38, true)));
  Put(folder.Sub("broken/t/term"), "not an entry");
  EXPECT_EQ(DescribedBackgroundColourErase("term", {folder.Sub("own"), folder.Sub("system")}), false);
  EXPECT_EQ(DescribedBackgroundColourErase("term", {folder.Sub("broken"), folder.Sub("system")}), true);
  EXPECT_EQ(DescribedBackgroundColourErase("term", {folder.Sub("none"), folder.Sub("system")}), true);
}

TEST(Terminfo, FoldersAreSearchedInTheTerminalLibrariesOrder) {
  const char* saved[] = {std::getenv("TERMINFO"), std::getenv("HOME"), std::getenv("TERMINFO_DIRS")};
  std::string kept[3];
  for (int i = 0; i < 3; ++i) kept[i] = saved[i] ? saved[i] : "";
  setenv("TERMINFO", "/own", 1);
  setenv("HOME", "/home/op", 1);
  setenv("TERMINFO_DIRS", "/a::/b", 1);
  EXPECT_EQ(TerminfoFolders(), (std::vector<std::string>{"/own", "/home/op/.terminfo", "/a", "/usr/share/terminfo", "/b",
                                                         "/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}));
  unsetenv("TERMINFO");
  unsetenv("TERMINFO_DIRS");
  EXPECT_EQ(TerminfoFolders(), (std::vector<std::string>{"/home/op/.terminfo", "/etc/terminfo", "/lib/terminfo",
                                                         "/usr/share/terminfo"}));
  const char* names[] = {"TERMINFO", "HOME", "TERMINFO_DIRS"};
  for (int i = 0; i < 3; ++i) {
    if (saved[i])
      setenv(names[i], kept[i].c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

// The descriptions this machine has: GNU screen's without the flag, the
// terminals that erase in the colour in force with it. One not installed is
// taken to erase as the common terminals do.
TEST(Terminfo, TheSystemsDescriptionsOfCommonTerminals) {
  const struct {
    const char* term;
    bool erase;
  } cases[] = {
      {"screen", false}, {"screen-256color", false}, {"screen-bce", true},
      {"xterm", true},   {"xterm-256color", true},   {"linux", true},
  };
  for (const auto& c : cases) {
    std::optional<bool> described = DescribedBackgroundColourErase(c.term, TerminfoFolders());
    if (!described) {
      EXPECT_TRUE(BackgroundColourErase(c.term)) << c.term;
      continue;
    }
    EXPECT_EQ(*described, c.erase) << c.term;
    EXPECT_EQ(BackgroundColourErase(c.term), c.erase) << c.term;
  }
  EXPECT_TRUE(BackgroundColourErase("no-such-terminal-anywhere"));
}

}  // namespace
}  // namespace platform
