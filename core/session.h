// The state of one run of a capture program, shared by its menus and screens.
#pragma once

#include <string>

#include "console/console.h"
#include "console/entry.h"
#include "core/profile.h"
#include "core/records.h"
#include "core/work_file.h"
#include "platform/machine.h"
#include "recovery/recovery.h"

namespace core {

struct CaptureSession {
  CaptureSession(platform::Machine& machine, console::Console& console, const ProgramProfile& profile,
                 recovery::Recovery& recovery, WorkFile& workFile)
      : machine(machine), console(console), profile(profile), recovery(recovery), workFile(workFile) {}

  platform::Machine& machine;
  console::Console& console;
  const ProgramProfile& profile;
  recovery::Recovery& recovery;
  WorkFile& workFile;

  int recordCount = 0;             // RecordCount: records in the work file, header included
  EmployerHeader header;           // the last header read or typed (NoticeCount included)
  bool headerCorrected = false;    // HeaderCorrectedFlag
  std::string commonMovementDate = std::string(8, ' ');
  std::string screenDate = "01-01-1996";  // DD-MM-AAAA, taken when the main menu is drawn
  int captureOption = 0;           // 11 to 14
  int currentNoticeNumber = 0;     // CurrentNoticeNumber
  int correcting = 0;              // the DataNumber typed again, 0 in the in-order pass
  bool changed = false;            // option 13: the notice must be rewritten
  Record notice;                   // the notice on the screen
  console::EntryAnswer entry;      // NumericEntry's answer between calls
};

}  // namespace core
