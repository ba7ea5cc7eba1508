#include "platform/windows/user_setup.h"

#include "platform/windows/settings.h"
#include "platform/windows/text.h"

namespace platform {
namespace {

// The settings key (settings.h) is the same under the machine (the
// installer's answers) and under the user (the user's own, which the
// programs read).
constexpr const wchar_t* kSettingNames[] = {L"DRIVE_A", L"LPT1"};

// A text value of an open key, as stored; false when it is absent or not text.
bool StringValue(HKEY key, const wchar_t* name, std::wstring& value) {
  DWORD bytes = 0;
  if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, nullptr,
                   &bytes) != ERROR_SUCCESS)
    return false;
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, text.data(),
                   &bytes) != ERROR_SUCCESS)
    return false;
  text.resize(wcsnlen(text.c_str(), text.size()));
  value = text;
  return true;
}

std::wstring Expanded(const std::wstring& text) {
  DWORD n = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
  if (n == 0) return text;
  std::wstring out(n, L'\0');
  n = ExpandEnvironmentStringsW(text.c_str(), out.data(), n);
  out.resize(n > 0 ? n - 1 : 0);
  return out;
}

std::string Reason(DWORD error) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring reason = n > 0 ? std::wstring(text, n) : L"error " + std::to_wstring(error);
  LocalFree(text);
  while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L'.'))
    reason.pop_back();
  return Narrow(reason);
}

}  // namespace

std::wstring UserDocumentsFolder() {
  // "Personal" is the Documents folder; User Shell Folders holds it as the
  // user set it (redirected, with variables), Shell Folders as last seen.
  const wchar_t* places[] = {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                             L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"};
  for (const wchar_t* place : places) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, place, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) continue;
    std::wstring folder;
    bool found = StringValue(key, L"Personal", folder);
    RegCloseKey(key);
    if (found && !folder.empty()) return Expanded(folder);
  }
  std::wstring profile = Expanded(L"%USERPROFILE%");
  return profile.empty() || profile.front() == L'%' ? L"" : profile + L"\\Documents";
}

bool EnterWorkFolder(const std::wstring& documents, std::string& error) {
  if (documents.empty()) {
    error = "no se encontró la carpeta Documentos de este usuario";
    return false;
  }
  std::wstring folder = documents;
  if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  folder += L"Avisos";
  if (!CreateDirectoryW(folder.c_str(), nullptr)) {
    DWORD why = GetLastError();
    DWORD attributes = GetFileAttributesW(folder.c_str());
    if (why != ERROR_ALREADY_EXISTS || attributes == INVALID_FILE_ATTRIBUTES ||
        !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      error = "no se pudo crear la carpeta de trabajo " + Narrow(folder) + ": " +
              (why == ERROR_ALREADY_EXISTS ? std::string("hay un archivo con ese nombre") : Reason(why));
      return false;
    }
  }
  if (!SetCurrentDirectoryW(folder.c_str())) {
    error = "no se pudo entrar en la carpeta de trabajo " + Narrow(folder) + ": " + Reason(GetLastError());
    return false;
  }
  return true;
}

void CopyMissingSettings(HKEY fromRoot, const wchar_t* from, HKEY toRoot, const wchar_t* to) {
  HKEY source;
  if (RegOpenKeyExW(fromRoot, from, 0, KEY_QUERY_VALUE, &source) != ERROR_SUCCESS) return;
  HKEY target = nullptr;
  for (const wchar_t* name : kSettingNames) {
    std::wstring value, mine;
    if (!StringValue(source, name, value)) continue;
    if (!target && RegCreateKeyExW(toRoot, to, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &target,
                                   nullptr) != ERROR_SUCCESS)
      break;
    if (StringValue(target, name, mine)) continue;
    RegSetValueExW(target, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  if (target) RegCloseKey(target);
  RegCloseKey(source);
}

bool SetUpUserAtStart(std::string& error) {
  // A user without the machine's settings still starts; the programs then
  // take their built-in choices.
  CopyMissingSettings(HKEY_LOCAL_MACHINE, kSettingsKey, HKEY_CURRENT_USER, kSettingsKey);
  return EnterWorkFolder(UserDocumentsFolder(), error);
}

}  // namespace platform
