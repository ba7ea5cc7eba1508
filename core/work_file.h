// The work file: record 1 is the employer header, record n + 1 is notice n.
// Every operation runs its device calls through the error handler, so each one
// either succeeds or has been retried by the operator or ended the run.
//
// Durability: a stored notice is on the disk before the call returns, and the
// header count never names a record the disk does not hold (the record is
// written and flushed first, then the count, then flushed again).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/records.h"
#include "platform/machine.h"
#include "recovery/recovery.h"

namespace core {

// Copies a live notice into the rebuilt file (each program knows its fields);
// none copies the record whole.
using RebuildCopy = std::function<void(const Record& from, Record& to)>;

class WorkFile {
 public:
  WorkFile(platform::Files& files, recovery::Recovery& recovery, std::string name, std::string rebuildName);
  ~WorkFile();

  // Takes the lock that keeps a second program of the same kind out of this
  // folder, for the whole run (it survives Close, Discard and Rebuild, and
  // follows a work file removed and made again by the next Open). Returns
  // false, touching nothing, when another program holds it.
  bool Lock();

  // Removes the work file when it holds no record and its name still points at
  // the file this run holds locked: never a file another program made or holds.
  // The lock stays on the removed file until the program ends. For a program
  // that leaves no empty work file behind, on its way out.
  void RemoveIfEmpty();

  // Opens for random access, creating an empty file when absent; returns the
  // number of whole records (the file length / 157). A rewrite that an earlier
  // run left half done (the copy in the rebuild file is whole) is finished first.
  int Open();
  // Close the work file with this, not Files::CloseAll, which would also drop
  // the lock and leave this object holding a dead handle.
  void Close();
  bool IsOpen() const { return handle_ >= 0; }
  // Empties the file in place (opening it first when closed): the lock held on
  // it stays valid, which a delete and a new file would not keep.
  void Discard();

  // A file without a whole record 1 reads as an empty header (count 0). The
  // count read is the one the file can be right about: never more than the
  // whole notices it holds (a count damaged on the disk, a file cut short), and
  // for a count below 0 the notices it holds, up to kMaximumNotices. So capture
  // goes on right after the last whole record and every count shown fits.
  EmployerHeader ReadHeader();
  // Writes all 157 bytes of record 1 (84 to 156 as spaces) and flushes them.
  void WriteHeader(const EmployerHeader& header, std::string_view filler);

  // Notice n is record n + 1. Returns false when the file does not hold it whole
  // (a count larger than the file, from a damaged or foreign file).
  bool ReadNotice(int n, Record& notice);
  // Replaces notice n in place. A copy goes to the rebuild file first, so that
  // a write torn by a power cut is finished by the next Open.
  void RewriteNotice(int n, const Record& notice);
  // Stores notice n (n = the header's count + 1), flushes it, then writes the
  // count n and flushes again. Returns false, touching nothing, when n is
  // outside 1..kMaximumNotices: the count cannot name it (the caller shows the
  // error line and keeps the notice unstored).
  bool AppendNotice(int n, const Record& notice);
  // Stores notices first, first + 1, ... (first = the header's count + 1) in
  // blocks, flushes them all, then writes the count of the last and flushes
  // again: a crash leaves the file with none of them counted or with all.
  // `records` holds them one after another, 157 bytes each. Returns false,
  // touching nothing, when they would not all fit the count.
  bool AppendNotices(int first, std::string_view records);
  // The same in two halves, for notices made a block at a time: each block
  // of whole records written at its own place (none counted yet), then the
  // flush and the count of the last, which makes them all part of the file.
  // A block holds at most kAppendBlockNotices records.
  static constexpr size_t kAppendBlockNotices = platform::kTransferBytes / kRecordLength;
  bool AppendNoticeBlock(int first, std::string_view records);
  bool CountAppendedNotices(int last);
  // Cuts the file back to the header and its first `count` notices, when
  // blocks were written past them that will never be counted.
  void DropUncountedNotices(int count);

  // Copies the live notices of the first noticeCount into the rebuild file, in
  // order, and puts it in the work file's place. Returns the notices kept.
  // The rebuild file is emptied first and flushed whole before one rename
  // replaces the work file, so a crash leaves one of the two files complete
  // under the work file's name. The lock moves to the new file before the
  // rename. The work file is closed afterwards. A null copy copies all bytes.
  // When the result would be byte for byte the file as it is (nothing deleted,
  // nothing beyond the count, the copy and the header unchanged), nothing is
  // written.
  int Rebuild(const EmployerHeader& header, std::string_view filler, RebuildCopy copy);

  // Reads up to `count` notices from notice `first` on, in one device call
  // under `statement` (a retried call reads them again), into `records`.
  // Returns how many whole notices it holds: fewer than count only where the
  // file ends. NoticeReader reads a whole file this way.
  int ReadNotices(int first, int count, std::string& records, recovery::Statement statement);

 private:
  // The lock belongs to the file that had the name when it was taken. When the
  // name has moved on (the file was removed and made again), the lock moves to
  // the new file, or the run ends if another program holds that one.
  void FollowLock();
  void FinishInterruptedRewrite(int records);
  bool RebuildWouldChange(const EmployerHeader& header, std::string_view filler, RebuildCopy copy);
  // Writes the live notices to the rebuild file from record 2 on; returns how many.
  int CopyLiveNotices(int rebuild, int noticeCount, RebuildCopy copy);

  platform::Files& files_;
  recovery::Recovery& recovery_;
  std::string name_;
  std::string rebuildName_;
  int handle_ = -1;
  int lockHandle_ = -1;
};

}  // namespace core
