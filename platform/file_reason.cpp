#include "platform/file_reason.h"

#include "platform/cp437.h"

namespace platform {
namespace {

// The problem's words, after the folder; `name` is the file's fixed name.
std::string What(FileProblem problem, std::string_view name) {
  std::string file(name);
  switch (problem) {
    case FileProblem::kFolderMissing:
      return "NO EXISTE";
    case FileProblem::kReadOnly:
      return "ES DE SOLO LECTURA";
    case FileProblem::kNoPermission:
      return "SIN PERMISO DE ACCESO";
    case FileProblem::kFull:
      return "NO HAY ESPACIO PARA EL ARCHIVO";
    case FileProblem::kNotResponding:
      return "NO RESPONDE";
    case FileProblem::kFileMissing:
      return file + " YA NO ESTA";
    case FileProblem::kReadBackDiffers:
      return file + " NO SE LEE COMO SE GRABO";
    case FileProblem::kInUse:
      return file + " LO USA OTRO PROGRAMA";
    case FileProblem::kSymbolicLink:
      return file + " ES UN ENLACE SIMBOLICO";
    case FileProblem::kSecondName:
      return file + " TIENE OTRO NOMBRE (ENLACE DURO)";
    case FileProblem::kFolderInTheWay:
      return file + " ES UNA CARPETA";
    case FileProblem::kNotAFile:
      return file + " NO ES UN ARCHIVO COMUN";
  }
  return {};
}

}  // namespace

std::string FileReason(Place place, std::string_view folder, std::string_view name, FileProblem problem) {
  const bool driveA = place == Place::kDriveA;
  std::string opening = driveA ? "DRIVE A (CARPETA " : "CARPETA DE TRABAJO ";
  std::string closing = driveA ? "): " : ": ";
  std::string what = What(problem, name);
  std::string shown = Cp437(folder);
  if (shown.empty()) {
    opening = driveA ? "DRIVE A" : "CARPETA DE TRABAJO";
    closing = ": ";
  }
  const size_t room = kColumns - opening.size() - closing.size() - what.size();
  if (shown.size() > room) {
    const std::string_view ellipsis = "...";
    shown = room > ellipsis.size() ? std::string(ellipsis) + shown.substr(shown.size() - (room - ellipsis.size()))
                                   : std::string();
  }
  std::string reason = opening + shown + closing + what;
  return reason.substr(0, kColumns);
}

}  // namespace platform
