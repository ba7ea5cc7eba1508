#include "termination/profile.h"

namespace termination {

// The termination notices are not built yet: without hooks the program offers
// its main menu and the way back to the launcher.
const core::ProgramProfile& TerminationProfile() {
  static const core::ProgramProfile profile = {
      .shortName = "BAJA",
      .noticeTitle = {1, 27, "AVISOS DE BAJA DEL ASEGURADO"},
      .deletionTitle = {1, 27, "AVISOS DE BAJA DEL ASEGURADO"},
      .workFile = "BAJA.RAN",
      .rebuildFile = "BAJANVO.RAN",
      .disketteFile = "BAJAS02.DAT",
      .headerFiller = std::string(20, '*') + std::string(16, ' '),
      .removeEmptyWorkFileAtStartup = true,
      .beepOnReturnToLauncher = false,
      .termination = {.name = "BAJA",
                      .title = "AVISOS DE BAJA DEL ASEGURADO",
                      .versionLine = "Programa: CUSTAVEN       Version: ENERO/96",
                      .beepAtEnd = true},
  };
  return profile;
}

}  // namespace termination
