#include "platform/windows/settings.h"

#include <windows.h>

#include "platform/windows/text.h"

namespace platform {

std::optional<std::string> Setting(const wchar_t* name, const wchar_t* key) {
  std::string value = EnvironmentValue(name);
  if (!value.empty()) return value;
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS) return std::nullopt;
  std::wstring stored(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(stored.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, stored.data(), &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  stored.resize(wcsnlen(stored.c_str(), stored.size()));
  return Narrow(stored);
}

}  // namespace platform
