// Test support: CP437 bytes as the UTF-8 text a screen or a PDF shows them in.
// Used only by the *_test.cpp files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace platform {

inline std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) AppendGlyphUtf8(out, static_cast<uint8_t>(c));
  return out;
}

}  // namespace platform
