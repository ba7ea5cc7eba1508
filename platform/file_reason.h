// What row 24 says under a disk request: which folder plays the place that
// failed and what is wrong with it, so that an operator who never heard of
// drive A knows which folder to make, free or unlock. Both backends build
// their reasons here, so a fault reads the same on every machine.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine.h"

namespace platform {

enum class FileProblem {
  kFolderMissing,   // the folder that plays the place is not there
  kReadOnly,        // a read-only medium or mount, a write-protected stick
  kNoPermission,    // the folder or the file may not be written by this user
  kFull,            // no room for the file
  kNotResponding,   // the device answers with errors, or has gone
  kFileMissing,     // a file the step needs has gone from the folder
  kReadBackDiffers, // a file reads back other than it was written
  kInUse,           // another program holds the file
  kSymbolicLink,    // a link (or a reparse point) under a fixed name
  kSecondName,      // a fixed-name file that has another name too (a hard link)
  kFolderInTheWay,  // a folder under a fixed file name
  kNotAFile,        // a FIFO, a device or a socket under a fixed name
};

// "DRIVE A (CARPETA /home/ana/A): NO EXISTE", or for the work folder
// "CARPETA DE TRABAJO /home/ana: ES DE SOLO LECTURA". `folder` is the folder as
// the operator can find it (UTF-8, as the file system names it); `name` the
// fixed name concerned, for the problems of one file. The result is CP437, at
// most 80 columns: a folder too long for the line loses its beginning.
std::string FileReason(Place place, std::string_view folder, std::string_view name, FileProblem problem);

}  // namespace platform
