// TORVELIS at the notice clerk's desk: its launcher option, the frames of its
// twelve notice fields as the operator sees them while each waits, and where
// it confirms a notice and titles its deletions.
#pragma once

#include <string>

#include "tests/notice_clerk.h"

namespace harness {

inline NoticeDesk TorvelisDesk() {
  const std::string name = ":[ ░░░░░░░░░░░░░░░░░░░░░░░░░░░ ]";
  return {.launcherOption = "2",
          .fields = {{4, ":[ ░░░░░░░░░░ ]"}, {5, ":[ ░ ]"}, {6, ":[ ░░░░░░░░░░░░░░░░░░ ]"}, {7, name}, {8, name},
                     {9, name}, {10, ":[            ]"}, {11, ":[ ░░░░.░░ ]"}, {12, ":[ ░ ]"}, {13, ":[ ░ ]"},
                     {14, ":[ ░ ]"}, {15, ":[          ]"}},
          .confirmationRow = 17,
          .deletionSubtitleColumn = 25,
          .deletionSubtitle = "( 14 ).-  ELIMINACION DE REGISTROS"};
}

}  // namespace harness
