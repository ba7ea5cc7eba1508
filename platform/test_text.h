// Test support: texts padded to their width, as screens, records and lines
// hold them. Used only by the *_test.cpp files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline std::string Pad(std::string_view text, size_t width) {
  std::string padded(text);
  padded.resize(width, ' ');
  return padded;
}
inline std::string Spaces(size_t count) { return std::string(count, ' '); }

}  // namespace platform
