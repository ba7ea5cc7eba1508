// A fresh folder under the temporary folder for one test, removed at its end.
// Named after the process and a counter, so suites running at once never meet.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace platform {

class TestFolder {
 public:
  TestFolder() {
    static int next = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("windows_test_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++next));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  std::string Path() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace platform
