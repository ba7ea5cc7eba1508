#include "platform/linux/locale_check.h"

#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

// "es_MX.UTF-8@euro" names the character set "UTF-8"; a name without a dot
// ("C", "POSIX", "es_MX") has the language's old default, which is not UTF-8.
// Case, hyphens and underscores do not matter ("utf8", "UTF-8").
bool NamesUtf8(std::string_view locale) {
  std::string_view codeset = locale;
  if (size_t dot = locale.find('.'); dot != std::string_view::npos) codeset = locale.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string plain;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    plain += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return plain == "utf8";
}

}  // namespace

std::string LocaleRefusal(const char* lcAll, const char* lcCtype, const char* lang) {
  const struct {
    const char* name;
    const char* value;
  } variables[] = {{"LC_ALL", lcAll}, {"LC_CTYPE", lcCtype}, {"LANG", lang}};
  for (const auto& variable : variables) {
    if (variable.value == nullptr || *variable.value == '\0') continue;
    if (NamesUtf8(variable.value)) return "";
    return std::string(variable.name) + "=" + variable.value + " no es UTF-8: use " + variable.name +
           "=C.UTF-8 y una terminal UTF-8";
  }
  return "sin LC_ALL, LC_CTYPE ni LANG: use LANG=C.UTF-8 y una terminal UTF-8";
}

std::string LocaleRefusal() {
  return LocaleRefusal(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

}  // namespace platform
