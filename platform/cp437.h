// Code page 437, the character set of every screen, file and listing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The glyph the video adapter shows for a byte (control bytes have glyphs too;
// 255 shows as a no-break space).
char32_t Cp437Glyph(uint8_t byte);
void AppendGlyphUtf8(std::string& out, uint8_t byte);

// The byte that shows a character, for printable characters only.
std::optional<uint8_t> UnicodeToCp437(char32_t codePoint);

// Source texts are written in UTF-8 so that they read like the screen; this gives
// their CP437 bytes ("Número" -> "N\xA3mero"). Characters without a byte become "?".
std::string Cp437(std::string_view utf8);

}  // namespace platform
