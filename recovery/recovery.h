// The one place device failures go. A failed step is shown to the operator as a
// request to fix the printer or the disk and is then repeated from its start;
// anything else, or the fourth failure of the same step in a row, ends the run on
// the abnormal-termination screen.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "platform/machine.h"
#include "recovery/statements.h"

namespace recovery {

// What the abnormal-termination screen says about the program.
struct TerminationTexts {
  std::string name;         // row 3, column 6
  std::string title;        // row 4, column 25
  std::string versionLine;  // row 14, column 21
  bool beepAtEnd = false;
};

class Recovery {
 public:
  Recovery(console::Console& console, platform::Machine& machine, TerminationTexts texts);

  // Takes a failure of `statement` with device `code`. Returns when the operator
  // has been asked to fix the device and the step should be run again; otherwise
  // shows the termination screen and never returns.
  void ErrorRecovery(int code, int statement);
  // The same, with row 24's reason given by the caller (the device's words,
  // taken when the step failed, or a fault the caller found itself); an empty
  // reason leaves row 24 as it is.
  void ErrorRecovery(int code, int statement, const std::string& reason);

  // Tells the handler that a step it had asked to retry has now gone through:
  // only failures in a row of one step count towards the end of the run.
  void RetrySucceeded();

  // Closes every file, shows the termination screen and ends the program on
  // the operator's key.
  [[noreturn]] void Terminate(int code, int statement);

  // A file that only the work under way needs (a compaction's rebuild file):
  // while one is set, the termination screen removes it once every file is
  // closed, so that a run that cannot go on leaves nothing of it behind.
  void SetLeftover(std::function<void()> remove) { leftover_ = std::move(remove); }
  void ClearLeftover() { leftover_ = nullptr; }

 private:
  void ShowReason(const std::string& reason);

  console::Console& console_;
  platform::Machine& machine_;
  TerminationTexts texts_;
  int errorCode_ = 0;
  std::string statementText_ = "00000";
  int lastStatement_ = 0;
  int printerRetries_ = 0;
  int diskRetries_ = 0;
  std::function<void()> leftover_;
};

// Names the leftover for as long as it lives.
class LeftoverWhileRunning {
 public:
  LeftoverWhileRunning(Recovery& recovery, std::function<void()> remove) : recovery_(recovery) {
    recovery_.SetLeftover(std::move(remove));
  }
  ~LeftoverWhileRunning() { recovery_.ClearLeftover(); }
  LeftoverWhileRunning(const LeftoverWhileRunning&) = delete;
  LeftoverWhileRunning& operator=(const LeftoverWhileRunning&) = delete;

 private:
  Recovery& recovery_;
};

// One step is one device call: a retry repeats the step from its start, so a step
// must be a whole unit (a record, a line) that can be written again in its place.
template <class Operation>
void RunDeviceStep(Recovery& recovery, Statement statement, Operation operation) {
  bool retried = false;
  for (int code; (code = operation()) != 0; retried = true) recovery.ErrorRecovery(code, static_cast<int>(statement));
  if (retried) recovery.RetrySucceeded();
}

}  // namespace recovery
