#include "platform/file_reason.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FileReason, NamesTheFolderThatPlaysThePlaceAndWhatIsWrong) {
  static const struct {
    Place place;
    const char* folder;
    const char* name;
    FileProblem problem;
    std::string reason;
  } cases[] = {
      {Place::kDriveA, "/home/ana/A", "REINGRES.$$$", FileProblem::kFolderMissing, "DRIVE A (CARPETA /home/ana/A): NO EXISTE"},
      {Place::kDriveA, "/media/ana/USB", "REINGRES.$$$", FileProblem::kReadOnly,
       "DRIVE A (CARPETA /media/ana/USB): ES DE SOLO LECTURA"},
      {Place::kDriveA, "/home/ana/A", "SALARIOS.$$$", FileProblem::kFull,
       "DRIVE A (CARPETA /home/ana/A): NO HAY ESPACIO PARA EL ARCHIVO"},
      {Place::kDriveA, "/home/ana/A", "BAJAS02.$$$", FileProblem::kInUse,
       "DRIVE A (CARPETA /home/ana/A): BAJAS02.$$$ LO USA OTRO PROGRAMA"},
      {Place::kCurrentDirectory, "/home/ana", "MOV.REI", FileProblem::kSecondName,
       "CARPETA DE TRABAJO /home/ana: MOV.REI TIENE OTRO NOMBRE (ENLACE DURO)"},
      {Place::kDriveA, "", "REINGRES", FileProblem::kFolderInTheWay, "DRIVE A: REINGRES ES UNA CARPETA"},
      // CP437 on the screen: the folder's accents as its bytes.
      {Place::kDriveA, "/home/josé/A", "REINGRES", FileProblem::kNotResponding, "DRIVE A (CARPETA /home/jos\x82/A): NO RESPONDE"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileReason(c.place, c.folder, c.name, c.problem), c.reason) << c.reason;
}

TEST(FileReason, AFolderTooLongForTheLineLosesItsBeginning) {
  std::string folder = "/" + std::string(100, 'x') + "/fin/A";
  std::string reason = FileReason(Place::kDriveA, folder, "REINGRES.$$$", FileProblem::kInUse);
  EXPECT_EQ(reason.size(), 80u);
  EXPECT_EQ(reason.substr(0, 20), "DRIVE A (CARPETA ...");
  EXPECT_NE(reason.find("x/fin/A): REINGRES.$$$ LO USA OTRO PROGRAMA"), std::string::npos) << reason;
}

}  // namespace
}  // namespace platform
