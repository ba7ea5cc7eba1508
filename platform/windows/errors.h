// The one translation from Win32 error codes to the device codes the programs know.
//
// Files (current directory and drive A):
//
//   what went wrong                                               code
//   ------------------------------------------------------------  ----
//   drive A's folder missing or its drive empty (any error there)   71  drive not ready
//   NOT_READY, no medium, device gone, read/write faults on A       71  drive not ready
//   ACCESS_DENIED, WRITE_PROTECT                                     70  access denied
//   SHARING_VIOLATION (another program holds the file open)          55  held by another program
//   DISK_FULL, HANDLE_DISK_FULL, quota exceeded, FILE_TOO_LARGE      61  disk full
//   FILE_NOT_FOUND of a file whose folder is there                   53  file not found
//   PATH_NOT_FOUND, or FILE_NOT_FOUND of a missing current folder    76  path not found
//   TOO_MANY_OPEN_FILES                                              67  too many files
//   INVALID_NAME, FILENAME_EXCED_RANGE, DIRECTORY (and refused)      64  bad file name
//   the same device faults on the current folder                     57  device I/O error
//   LOCK_VIOLATION of the lock (held by another copy of the program) 90  file in use
//   anything else                                                    99  unexpected error
//
// A sharing violation means another program holds the file open without
// sharing it (a spreadsheet, a virus scanner): the operator can close it and
// retry.
//
// Printer sinks: every failure is one the operator can fix and retry:
//
//   no room left on the sink's disk                                  27  out of paper
//   the sink refuses bytes (permissions, write-protected, in use)    25  device fault
//   anything else (folder missing, printer gone, spooler stopped)    24  device time-out
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace platform {

// placePresent: whether the folder that plays the place exists, so that an
// empty drive A reads as a drive not ready rather than a missing file.
int WindowsDeviceCode(uint32_t error, Place place, bool placePresent);

int WindowsPrinterCode(uint32_t error);

}  // namespace platform
