#include "platform/windows/user_setup.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/windows/test_folder.h"

namespace platform {
namespace {

std::filesystem::path CurrentFolder() { return std::filesystem::current_path(); }

// Puts the current folder back at the end of a test that enters another.
struct StaysInFolder {
  std::filesystem::path before = CurrentFolder();
  ~StaysInFolder() { std::filesystem::current_path(before); }
};

TEST(UserWorkFolder, IsMadeAtTheFirstStartAndEnteredAtEveryStartKeepingItsFiles) {
  StaysInFolder stays;
  TestFolder home;
  std::filesystem::path documents = home / "Mis documentos de Peña";
  std::filesystem::create_directory(documents);
  std::string error;
  ASSERT_TRUE(EnterWorkFolder(documents.wstring(), error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(documents / "Avisos"));
  EXPECT_TRUE(std::filesystem::equivalent(CurrentFolder(), documents / "Avisos"));
  std::ofstream(documents / "Avisos" / "MOV.REI") << "stored";

  std::filesystem::current_path(home.Path());
  ASSERT_TRUE(EnterWorkFolder(documents.wstring() + L"\\", error)) << error;
  EXPECT_TRUE(std::filesystem::equivalent(CurrentFolder(), documents / "Avisos"));
  EXPECT_EQ(std::filesystem::file_size(documents / "Avisos" / "MOV.REI"), 6u) << "the notices stay";
}

TEST(UserWorkFolder, ThatCannotBeMadeIsRefusedNamingTheFolderAndTheCurrentFolderStays) {
  StaysInFolder stays;
  TestFolder home;
  std::ofstream(home / "Avisos") << "not a folder";
  struct Case {
    std::wstring documents;
    std::string says;
  } cases[] = {{std::filesystem::path(home.Path()).wstring(), "hay un archivo con ese nombre"},
               {(home / "no existe").wstring(), "no existe\\Avisos"},
               {L"", "Documentos"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(EnterWorkFolder(c.documents, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::equivalent(CurrentFolder(), stays.before));
  }
}

TEST(UserWorkFolder, IsInTheDocumentsFolderTheShellNames) {
  wchar_t shell[MAX_PATH];
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, shell), S_OK);
  std::wstring documents = UserDocumentsFolder();
  ASSERT_FALSE(documents.empty());
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(documents), std::filesystem::path(shell)));
}

// A key of this test's own under the current user, removed at its end.
class TestKey {
 public:
  explicit TestKey(const std::wstring& name) : path_(L"Software\\CapturaAvisosPrueba\\" + name) {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }
  ~TestKey() { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }
  const wchar_t* path() const { return path_.c_str(); }
  void Set(const wchar_t* name, const std::wstring& value) const {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  std::optional<std::wstring> Get(const wchar_t* name) const {
    wchar_t value[512];
    DWORD bytes = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, path(), name, RRF_RT_REG_SZ, nullptr, value, &bytes) != ERROR_SUCCESS)
      return std::nullopt;
    return std::wstring(value);
  }
  bool Exists() const {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }

 private:
  std::wstring path_;
};

TEST(UserSettings, TakeTheInstallersAnswersTheUserLacksAndKeepTheUsersOwn) {
  TestKey machine(L"maquina"), user(L"usuario");
  machine.Set(L"DRIVE_A", L"");
  machine.Set(L"LPT1", L"lp:Oficina");
  machine.Set(L"OTRA", L"no es un ajuste");
  CopyMissingSettings(HKEY_CURRENT_USER, machine.path(), HKEY_CURRENT_USER, user.path());
  EXPECT_EQ(user.Get(L"DRIVE_A"), std::wstring(L"")) << "the automatic drive is a choice too";
  EXPECT_EQ(user.Get(L"LPT1"), std::wstring(L"lp:Oficina"));
  EXPECT_EQ(user.Get(L"OTRA"), std::nullopt);

  // The user's own choices, an empty one included, outlive a new install.
  user.Set(L"DRIVE_A", L"E:");
  user.Set(L"LPT1", L"");
  machine.Set(L"DRIVE_A", L"F:");
  CopyMissingSettings(HKEY_CURRENT_USER, machine.path(), HKEY_CURRENT_USER, user.path());
  EXPECT_EQ(user.Get(L"DRIVE_A"), std::wstring(L"E:"));
  EXPECT_EQ(user.Get(L"LPT1"), std::wstring(L""));
}

TEST(UserSettings, WithoutTheInstallersAnswersNothingIsWritten) {
  TestKey machine(L"maquina"), user(L"usuario");
  CopyMissingSettings(HKEY_CURRENT_USER, machine.path(), HKEY_CURRENT_USER, user.path());
  EXPECT_FALSE(user.Exists());
}

}  // namespace
}  // namespace platform
