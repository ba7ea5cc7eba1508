#include "salary/profile.h"

namespace salary {

// The salary-change notices are not built yet: without hooks the program offers
// its main menu and the way back to the launcher.
const core::ProgramProfile& SalaryProfile() {
  static const core::ProgramProfile profile = {
      .shortName = "TORVELIS",
      .noticeTitle = {1, 25, "AVISO DE MODIFICACION DE SALARIO"},
      .deletionTitle = {1, 27, "AVISOS DE MODIFICACION DE SALARIO"},
      .workFile = "MOV.RAN",
      .rebuildFile = "SALNVO.RAN",
      .disketteFile = "SALARIOS",
      .headerFiller = std::string(33, '*') + std::string(3, ' '),
      .termination = {.name = "TORVELIS",
                      .title = "AVISO DE MODIFICACION DE SALARIO",
                      .versionLine = "Programa: TORVELIS       Version: ENERO/96",
                      .beepAtEnd = true},
  };
  return profile;
}

}  // namespace salary
