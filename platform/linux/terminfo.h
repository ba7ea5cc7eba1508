// What the terminal's own description says about it, read from its compiled
// terminfo entry. The renderer needs one capability; a terminal library loaded
// at every start for it would cost more than the few lines that read it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folders a terminal description is looked for in, in the order the
// terminal libraries search them: $TERMINFO, ~/.terminfo, the folders of
// $TERMINFO_DIRS (an empty one is the system's), then the system's folders.
std::vector<std::string> TerminfoFolders();

// Whether the description of `term` has background-colour erase (`bce`):
// erases blank in the colour in force rather than in the terminal's own.
// Nothing when no description of that name can be read in `folders`.
std::optional<bool> DescribedBackgroundColourErase(std::string_view term, const std::vector<std::string>& folders);

// For the terminal in use: only a description that says so takes the erase
// away; an unknown terminal is taken to erase as the common ones do.
bool BackgroundColourErase(std::string_view term);

}  // namespace platform
