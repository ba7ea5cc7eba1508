// Main-menu option 3: the paper copy of the diskette file, read back from drive A.
#pragma once

#include "core/session.h"

namespace core {

// Opens the work file (for the employer name and check digit of the page
// header), asks for the diskette and lists its file: 50 detail lines a page,
// each page under its header, the total after an empty line, a form feed after
// the total. Nothing is written to the work file or to the diskette. Returns to
// the caller (the main menu, which closes the files).
//
// A file whose first line is already the summary line holds no notice: it is
// listed as one page with its header and no detail line, then the total with
// the summary line's count.
//
// The employer name and check digit of record 1 stay in session.header. Where
// the profile lists only the current capture's diskette, any other diskette is
// refused after its first line is shown: every file is closed, the refusal is
// shown, and the procedure returns after any key without printing.
void PrintingProcedure(CaptureSession& session);

}  // namespace core
