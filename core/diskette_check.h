// The diskette file read as the institute reads it: every line 168
// characters and CR LF, each notice field by the rule its screen applies, the
// constants and spaces of the line, one employer and guide number in every
// line, and the summary line last with the count of the lines before it. It
// serves files other programs made too, and never writes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/profile.h"

namespace core {

struct DisketteFault {
  int line = 0;         // from 1
  int column = 0;       // from 1; the first position of the field
  std::string field;    // the screen's label, or what the line holds there
  std::string message;  // CP437
};

struct DisketteCheck {
  int lines = 0;                      // lines read, the summary line included
  int notices = 0;                    // notice lines
  std::vector<DisketteFault> faults;  // in file order; at most kMostFaults
  bool moreFaults = false;            // faults beyond those listed
};

inline constexpr size_t kMostFaults = 1000;

DisketteCheck CheckDisketteFile(std::string_view bytes, const ProgramProfile& profile, platform::Date today);

}  // namespace core
