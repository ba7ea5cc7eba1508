// Main-menu option 2: the diskette file that the employer hands to the
// institute, then the work file compacted without its deleted notices.
#pragma once

#include <string>
#include <string_view>

#include "core/session.h"

namespace core {

// Opens the work file and runs the option's screens. When the operator goes on,
// every live notice becomes one line of the diskette file on drive A, followed
// by the summary line; after the operator has taken the diskette out, the work
// file is rebuilt. Returns to the caller (the main menu, which closes the files)
// with the screen as the option left it.
//
// The diskette must be safe to pull out at "Retire del Drive A ...": the lines go
// to a temporary name first, which is flushed, read back from the device and
// compared, then renamed to the final name and the directory flushed, all
// before the operator is told the file is done. The final name holds the
// previous complete file or nothing until then, and never a file that was not
// read back whole. Drive A is held by one export at a time (another program
// sharing the stick is told it is in use); any failure writes the file again
// from its first line, and no temporary file is left on the stick. On a full
// diskette the previous file makes way for the new one. The work file is read
// 64 KiB of notices at a time, and the lines written in blocks of up to
// 64 KiB, so memory does not grow with the count.
void DisketteFileProcedure(CaptureSession& session);

// The name a diskette file is written under until it is complete:
// "REINGRES" -> "REINGRES.$$$", "BAJAS02.DAT" -> "BAJAS02.$$$".
std::string TemporaryDisketteName(std::string_view finalName);

// Writes "OPRIMA (S) PARA CONTINUAR." at (row, 28) and beeps until S or s is
// typed; every other key is ignored. Options 2 and 3 wait on it for the diskette.
void WaitForContinue(console::Console& console, int row);

}  // namespace core
