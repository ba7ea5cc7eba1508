// A printer that is a CUPS queue: each job goes to `lp`, started without a
// shell, with the job's bytes on its standard input.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine.h"

namespace platform {

// The job is kept in an unnamed spool file until EndJob hands it to `lp`, so
// that memory does not grow with the listing and a refused job can be handed
// over again whole. An `lp` that cannot be started is a printer that does not
// answer (24); a job it refuses or a queue it does not know, a device fault
// (25); a spool without room, out of paper (27). Each is retried by the operator.
class LpPrinter : public Printer {
 public:
  // queue: the destination ("" for the default one). command: the program run,
  // looked up on PATH unless it holds a "/".
  explicit LpPrinter(std::string queue, std::string command = "lp");
  ~LpPrinter() override;
  LpPrinter(const LpPrinter&) = delete;
  LpPrinter& operator=(const LpPrinter&) = delete;

  int BeginJob() override;
  // Appends one unit to the spool; a unit that fails part-way counts for nothing.
  int Write(std::string_view bytes) override;
  // Runs lp on the whole spool and waits for its answer; the spool is kept
  // until lp has taken the job.
  int EndJob() override;

 private:
  int OpenSpool();
  int RunLp();

  std::string queue_;
  std::string command_;
  int spool_ = -1;
  int64_t length_ = 0;
};

}  // namespace platform
