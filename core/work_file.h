// The work file: record 1 is the employer header, record n + 1 is notice n.
// Every operation runs its device calls through the error handler, so each one
// either succeeds or has been retried by the operator or ended the run.
//
// Durability: a stored notice is on the disk before the call returns, and the
// header count never names a record the disk does not hold (the record is
// written and flushed first, then the count, then flushed again).
#pragma once

#include <string>
#include <string_view>

#include "core/records.h"
#include "platform/machine.h"
#include "recovery/recovery.h"

namespace core {

// Copies a live notice into the rebuilt file (each program knows its fields).
using RebuildCopy = void (*)(const Record& from, Record& to);

class WorkFile {
 public:
  WorkFile(platform::Files& files, recovery::Recovery& recovery, std::string name, std::string rebuildName);
  ~WorkFile();

  // Takes the lock that keeps a second program of the same kind out of this
  // folder, for the whole run (it survives Close, Discard and Rebuild). Returns
  // false, touching nothing, when another program holds it.
  bool Lock();

  // Opens for random access, creating an empty file when absent; returns the
  // number of whole records (the file length / 157).
  int Open();
  void Close();
  bool IsOpen() const { return handle_ >= 0; }
  // Close, delete, open again empty.
  void Discard();

  EmployerHeader ReadHeader();
  void WriteHeader(const EmployerHeader& header, std::string_view filler);

  // Notice n is record n + 1. Returns false when the file does not hold it whole
  // (a count larger than the file, from a damaged or foreign file).
  bool ReadNotice(int n, Record& notice);
  void RewriteNotice(int n, const Record& notice);
  // Stores notice n (n = the header's count + 1) and then the count n.
  void AppendNotice(int n, const Record& notice);

  // Copies the live notices of the first noticeCount into the rebuild file, in
  // order, and puts it in the work file's place. Returns the notices kept.
  int Rebuild(const EmployerHeader& header, std::string_view filler, RebuildCopy copy);

 private:
  platform::Files& files_;
  recovery::Recovery& recovery_;
  std::string name_;
  std::string rebuildName_;
  int handle_ = -1;
  int lockHandle_ = -1;
};

}  // namespace core
