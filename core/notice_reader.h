// The notices of a work file read in order, many records per device call: the
// diskette file's two passes and the rebuild go through the whole file this way.
#pragma once

#include <cstddef>
#include <string>

#include "core/records.h"
#include "core/work_file.h"
#include "recovery/statements.h"

namespace core {

// Notices 1 to noticeCount of an open work file, fetched up to 64 KiB of whole
// records at a time under `statement`. Its memory is the same whatever the
// count. The file must stay open, and unwritten, while it reads.
class NoticeReader {
 public:
  NoticeReader(WorkFile& workFile, int noticeCount, recovery::Statement statement);

  // The next notice; false after notice noticeCount, or after the last whole
  // record the file holds (a count larger than the file), as ReadNotice stops.
  bool Next(Record& notice);
  // Notices fetched and not yet given: at 0, the next Next reads the file.
  size_t Buffered() const { return held_ - next_; }

 private:
  WorkFile& workFile_;
  recovery::Statement statement_;
  int last_;
  int fetched_ = 0;  // the number of the last notice fetched
  bool ended_ = false;
  std::string records_;
  size_t held_ = 0;  // whole records fetched
  size_t next_ = 0;  // the fetched record Next gives next
};

}  // namespace core
