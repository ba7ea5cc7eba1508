// The two settings a Windows clerk may need (DRIVE_A, LPT1), kept where
// Windows programs keep per-user settings: string values under
// HKEY_CURRENT_USER\Software\CapturaAvisos, which the installer writes. An
// environment variable of the same name overrides the stored value.
#pragma once

#include <optional>
#include <string>

namespace platform {

inline constexpr wchar_t kSettingsKey[] = L"Software\\CapturaAvisos";

// The environment's value when it is set and not empty, else the stored
// string value of `key` under HKEY_CURRENT_USER (which may be empty: the
// installer stores "" for "found by itself" and "the default printer"), else
// none (UTF-8).
std::optional<std::string> Setting(const wchar_t* name, const wchar_t* key = kSettingsKey);

}  // namespace platform
