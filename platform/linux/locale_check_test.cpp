#include "platform/linux/locale_check.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(LocaleCheck, Utf8LocalesAreTakenInEveryCommonSpelling) {
  static const struct {
    const char *lcAll, *lcCtype, *lang;
  } cases[] = {
      {nullptr, nullptr, "es_MX.UTF-8"},
      {nullptr, nullptr, "C.UTF-8"},
      {nullptr, nullptr, "es_ES.utf8"},
      {nullptr, nullptr, "de_DE.UTF-8@euro"},
      {nullptr, "UTF-8", nullptr},        // a character set without a language
      {nullptr, "C.UTF-8", "C"},          // LC_CTYPE over LANG
      {"en_US.UTF-8", "C", "POSIX"},      // LC_ALL over both
      {"", "", "es_MX.UTF-8"},            // empty is as unset
      {nullptr, nullptr, "xx_YY.UTF-8"},  // not installed here: still UTF-8
  };
  for (const auto& c : cases)
    EXPECT_EQ(LocaleRefusal(c.lcAll, c.lcCtype, c.lang), "")
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-") << " " << (c.lang ? c.lang : "-");
}

TEST(LocaleCheck, OtherCharacterSetsAreRefusedNamingWhatToSet) {
  static const struct {
    const char *lcAll, *lcCtype, *lang;
    const char* reason;
  } cases[] = {
      {nullptr, nullptr, "C", "LANG=C no es UTF-8: use LANG=C.UTF-8 y una terminal UTF-8"},
      {nullptr, nullptr, "es_MX.ISO-8859-1",
       "LANG=es_MX.ISO-8859-1 no es UTF-8: use LANG=C.UTF-8 y una terminal UTF-8"},
      // The language's old default set, Latin-1.
      {nullptr, nullptr, "es_MX", "LANG=es_MX no es UTF-8: use LANG=C.UTF-8 y una terminal UTF-8"},
      // LC_ALL overrides a good LANG, and is the one to change.
      {"POSIX", nullptr, "es_MX.UTF-8", "LC_ALL=POSIX no es UTF-8: use LC_ALL=C.UTF-8 y una terminal UTF-8"},
      {nullptr, "es_ES@euro", "C.UTF-8",
       "LC_CTYPE=es_ES@euro no es UTF-8: use LC_CTYPE=C.UTF-8 y una terminal UTF-8"},
      {nullptr, nullptr, "en_US.UTF-16", "LANG=en_US.UTF-16 no es UTF-8: use LANG=C.UTF-8 y una terminal UTF-8"},
      {nullptr, nullptr, nullptr, "sin LC_ALL, LC_CTYPE ni LANG: use LANG=C.UTF-8 y una terminal UTF-8"},
  };
  for (const auto& c : cases) {
    std::string reason = LocaleRefusal(c.lcAll, c.lcCtype, c.lang);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(reason.find('\n'), std::string::npos);
    // Shown exactly when the terminal may not show UTF-8.
    for (unsigned char byte : reason) EXPECT_LT(byte, 0x80) << reason;
  }
}

}  // namespace
}  // namespace platform
