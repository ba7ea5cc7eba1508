// The one translation from Linux errors to the device codes the programs know.
//
// Files (current directory and drive A):
//
//   what went wrong                                        code
//   -----------------------------------------------------  ----
//   drive A's directory missing (any error there)            71  drive not ready
//   ENODEV, ENXIO, ENOMEDIUM, EIO on drive A                 71  drive not ready
//   EACCES, EPERM, EROFS, ETXTBSY                            70  access denied
//   ENOSPC, EDQUOT, EFBIG                                    61  disk full
//   ENOENT of a file whose directory is there                53  file not found
//   ENOENT or ENOTDIR of the current directory itself        76  path not found
//   EMFILE, ENFILE                                           67  too many files
//   ENAMETOOLONG (and refused names)                         64  bad file name
//   EISDIR (a folder under a fixed file name)                74  not a regular file
//   EIO, ENODEV, ENXIO, ENOMEDIUM on the current directory   57  device I/O error
//   ELOOP (a fixed name that is a symbolic link)             75  not a plain file
//   (files.cpp: a file with a second name                    73  second name;
//    a FIFO, device or socket under a fixed name            74  not a regular file)
//   anything else                                            99  unexpected error
//
// 70, 71 and 73 to 75 are the ones the operator is asked to fix; the others end the
// run. 90 (a lock held by another program) comes from Lock alone: an EAGAIN of
// any other call says nothing about another program and is 99.
//
// Printer sinks: every failure is one the operator can fix and retry, so each
// maps to a printer code:
//
//   ENOSPC, EDQUOT, EFBIG (the sink has no room left)        27  out of paper
//   EACCES, EPERM, EROFS, ETXTBSY (the sink refuses bytes)   25  device fault
//   anything else (directory missing, device gone, EIO)      24  device time-out
#pragma once

#include "platform/machine.h"

namespace platform {

// placePresent: whether the directory that plays the place exists, so that a
// missing drive A reads as an empty drive rather than a missing file.
int DeviceCode(int errorNumber, Place place, bool placePresent);

int PrinterCode(int errorNumber);

}  // namespace platform
