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

}  // namespace platform
