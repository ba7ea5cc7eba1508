// Every statement that can fail has its own fixed number, shown to the operator
// on the abnormal-termination screen. Numbers are never reused or computed; new
// ones go at the end of their routine's block.
#pragma once

namespace recovery {

enum Statement : int {
  // Start-up and main menu.
  kStartupOpenWorkFile = 51010,
  kStartupLengthWorkFile = 51020,
  kStartupCloseWorkFile = 51030,
  kStartupRemoveEmptyWorkFile = 51040,
  kStartLauncher = 51090,

  // Work file (open, discard, header, notices, rebuild): 52xxx.
  // Employer header: 53xxx.  Capture cycle: 54xxx.  Deletion: 55xxx.
  // Diskette file: 56xxx.  Printing: 57xxx.
};

}  // namespace recovery
