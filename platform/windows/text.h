// Text between the system's UTF-8 (ASCII names, CP437-free paths) and the
// UTF-16 of the Win32 calls.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// An environment variable's value as UTF-8; "" when unset.
std::string EnvironmentValue(const wchar_t* name);

// Writes UTF-8 text to standard output, or to standard error when `errors`:
// to a console as wide text, which its code page cannot garble; to a file or
// pipe as the UTF-8 bytes themselves. False when it was not written whole.
bool WriteStandard(bool errors, std::string_view utf8);

}  // namespace platform
