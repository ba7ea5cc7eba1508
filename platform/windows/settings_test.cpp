#include "platform/windows/settings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace platform {
namespace {

// A key of this test's own, so that no other program's settings are touched.
class TestKey {
 public:
  TestKey() : path_(L"Software\\CapturaAvisosPrueba" + std::to_wstring(GetCurrentProcessId())) {}
  ~TestKey() { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }
  void Store(const wchar_t* name, const std::wstring& value) {
    RegSetKeyValueW(HKEY_CURRENT_USER, path_.c_str(), name, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  const wchar_t* Path() const { return path_.c_str(); }

 private:
  std::wstring path_;
};

TEST(Setting, IsTheEnvironmentsElseTheUsersStoredValueElseNothing) {
  TestKey key;
  SetEnvironmentVariableW(L"DRIVE_A", nullptr);
  EXPECT_EQ(Setting(L"DRIVE_A", key.Path()), std::nullopt) << "no key at all";
  key.Store(L"LPT1", L"lp:");
  EXPECT_EQ(Setting(L"DRIVE_A", key.Path()), std::nullopt) << "the key without the value";
  key.Store(L"DRIVE_A", L"E:\\Avisos n\u00FAmero");
  EXPECT_EQ(Setting(L"DRIVE_A", key.Path()), "E:\\Avisos n\xC3\xBAmero");
  EXPECT_EQ(Setting(L"LPT1", key.Path()), "lp:");
  SetEnvironmentVariableW(L"DRIVE_A", L"F:");
  EXPECT_EQ(Setting(L"DRIVE_A", key.Path()), "F:") << "the environment overrides";
  SetEnvironmentVariableW(L"DRIVE_A", L"");
  EXPECT_EQ(Setting(L"DRIVE_A", key.Path()), "E:\\Avisos n\xC3\xBAmero") << "an empty variable sets nothing";
  key.Store(L"DRIVE_A", L"");
  EXPECT_EQ(Setting(L"DRIVE_A", key.Path()), "") << "stored empty: drive A is found, the default printer used";
  SetEnvironmentVariableW(L"DRIVE_A", nullptr);
}

TEST(Setting, TheProductsKeyIsTheOneTheInstallerWrites) {
  EXPECT_STREQ(kSettingsKey, L"Software\\CapturaAvisos");
}

}  // namespace
}  // namespace platform
