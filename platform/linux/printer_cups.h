// A printer that is a queue of the CUPS print server, reached through libcups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace platform {

// What the print server says about a queue, as far as printing depends on it.
struct QueueState {
  bool found = false;
  int state = 3;           // IPP printer-state: 3 idle, 4 processing, 5 stopped
  bool accepting = true;   // printer-is-accepting-jobs
  std::string reasons;     // printer-state-reasons, comma-separated keywords
  std::string message;     // printer-state-message, the server's own words
  std::string makeAndModel;
};

// The printer code for a queue that cannot take a job now, or 0: a queue that
// is missing or stopped does not answer (24), or is out of paper (27) when its
// reasons say so; one that refuses jobs is at fault (25).
int QueueCode(const QueueState& queue);

// How long a job may wait without its printer taking it: LPT1_WAIT seconds
// (1 to kLongestJobWaitSeconds), or kJobWaitSeconds. It also bounds how long
// the server may take to answer one request (at most 30 s).
inline constexpr int kJobWaitSeconds = 60;
inline constexpr int kLongestJobWaitSeconds = 3600;
int JobWaitSeconds();

// A queue without a driver takes the printer's bytes as they are.
bool IsRawQueue(const QueueState& queue);

// The job waits in an unnamed spool file until EndJob, so that memory does not
// grow with the listing and a refused job can be sent again whole. At EndJob
// the queue's state is read: a queue that cannot print now is a printer code
// for the operator to fix and retry, and nothing is sent. Otherwise a queue
// with a driver gets the job drawn as a PDF (the driver knows the paper and
// the printer's language; the bytes meant for a 166-column printer would come
// out as wrapped plain text), and a raw queue, or any queue when `raw` is set,
// gets the exact bytes. A job the server does not take whole is cancelled, and
// the retry sends it again. EndJob returns once the job is printed; a job the
// printer does not take within the wait (JobWaitSeconds), or that a printer
// which cannot be reached, a stopped or removed queue or someone else's
// cancel ends, is a printer code with the server's words, the job cancelled. BeginJob reads the queue's state too, so that the
// operator hears of a stopped printer before the listing rather than after it.
class CupsPrinter : public Printer {
 public:
  // queue: "" for the server's default queue. title: the job's name in the
  // queue. stopRequested, when given, is asked while a job is followed: once
  // it says the program is to end, EndJob returns 24 at once, the job
  // cancelled.
  CupsPrinter(std::string queue, bool raw, std::string title, bool (*stopRequested)() = nullptr);
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  int BeginJob() override;
  int Write(std::string_view bytes) override;
  int EndJob() override;
  std::string FailureReason() const override { return reason_; }

 private:
  int OpenSpool();
  // Fills in the queue's state, or returns the code with reason_ set.
  int ReadQueue(QueueState& queue);
  // unreachableBefore: the queue said its printer could not be reached
  // before the job was sent.
  int Send(bool raw, bool unreachableBefore);
  int ReadSpool(std::string& bytes);
  void Fail(std::string_view words);

  std::string queue_;
  bool raw_;
  std::string title_;
  bool (*stopRequested_)();
  int spool_ = -1;
  int64_t length_ = 0;
  std::string reason_;
};

}  // namespace platform
