// The codes a device call returns. The printer and disk failures below (24
// to 27, 55 and 70 to 75) are the ones an operator can fix (the error handler
// retries them); every other code ends the program on the abnormal-termination
// screen, so each says one thing only.
#pragma once

namespace platform {

inline constexpr int kOk = 0;

// Printer failures.
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;

// Disk failures.
inline constexpr int kAccessDenied = 70;  // write-protected, read-only, no permission
inline constexpr int kDriveNotReady = 71; // drive A missing or removed
// A fixed name that is not the system's own plain file is refused, so that
// nothing outside the two folders is read or written through it and no file
// elsewhere is overwritten. The operator removes it and the step is retried.
inline constexpr int kNotAPlainFile = 75;   // a symbolic link (or a reparse point)
inline constexpr int kSecondName = 73;      // a file with another name too: a hard link
inline constexpr int kNotARegularFile = 74; // a folder, a FIFO, a device or a socket
// A file another program holds open without sharing it (a spreadsheet, a
// backup or a virus scanner): the operator closes that program and the step
// is retried. Only Windows keeps a program out of a file this way.
inline constexpr int kHeldByAnotherProgram = 55;

// Failures that end the program.
inline constexpr int kFileNotFound = 53;
inline constexpr int kDiskFull = 61;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kPathNotFound = 76;
inline constexpr int kBadFileName = 64;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileInUse = 90;       // a lock held by another program, and nothing else
inline constexpr int kProgramNotFound = 91; // a sibling program could not be started
inline constexpr int kUnexpectedError = 99; // any errno without a code of its own

}  // namespace platform
