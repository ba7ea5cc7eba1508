// The screen goes out as UTF-8 whatever the locale says, so a terminal set to
// another character set (Latin-1, or plain ASCII under LANG=C) would show
// broken frames and accents. The locale is how a terminal's character set is
// told to the programs run in it; one that is not UTF-8 is refused at start.
#pragma once

#include <string>

namespace platform {

// The one-line reason to refuse the character set that LC_ALL, LC_CTYPE and
// LANG choose (the first one set and not empty wins, as for every program);
// "" when it is UTF-8. Decided from the names alone, so that a UTF-8 locale
// that is not installed on this machine still counts as UTF-8.
std::string LocaleRefusal(const char* lcAll, const char* lcCtype, const char* lang);

// The same, for this process's environment.
std::string LocaleRefusal();

}  // namespace platform
