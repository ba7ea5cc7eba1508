#include "core/work_file.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/notice_reader.h"
#include "platform/device_codes.h"

namespace core {
namespace {

using platform::OpenMode;
using platform::Place;
using recovery::RunDeviceStep;
using recovery::Statement;

// The copy of a notice being rewritten, kept in the rebuild file while the
// rewrite runs: a mark no header can start with, the notice number, the
// record, and a check over all of it, so that a half-written copy (or what an
// interrupted rebuild left) is never taken for one.
constexpr std::string_view kCopyMark{"\0REWRITE", 8};
constexpr int kCopyNumberAt = 8;
constexpr int kCopyRecordAt = 12;
constexpr int kCopyCheckAt = kCopyRecordAt + kRecordLength;
constexpr int kCopyLength = kCopyCheckAt + 4;

uint32_t Check(std::string_view bytes) {
  uint32_t hash = 2166136261u;
  for (char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

void PutLittleEndian32(std::string& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetLittleEndian32(std::string_view in, size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + static_cast<size_t>(i)])) << (8 * i);
  return value;
}

std::string EncodeCopy(int n, const Record& notice) {
  std::string copy(kCopyLength, '\0');
  copy.replace(0, kCopyMark.size(), kCopyMark);
  PutLittleEndian32(copy, kCopyNumberAt, static_cast<uint32_t>(n));
  copy.replace(kCopyRecordAt, kRecordLength, notice.bytes);
  PutLittleEndian32(copy, kCopyCheckAt, Check(std::string_view(copy).substr(0, kCopyCheckAt)));
  return copy;
}

// Returns the notice number of a whole copy, or 0.
int DecodeCopy(std::string_view copy, Record& notice) {
  if (copy.size() != kCopyLength || copy.substr(0, kCopyMark.size()) != kCopyMark) return 0;
  if (GetLittleEndian32(copy, kCopyCheckAt) != Check(copy.substr(0, kCopyCheckAt))) return 0;
  uint32_t n = GetLittleEndian32(copy, kCopyNumberAt);
  if (n < 1 || n > static_cast<uint32_t>(kMaximumNotices)) return 0;
  notice.bytes.assign(copy.substr(kCopyRecordAt, kRecordLength));
  return static_cast<int>(n);
}

// Exactly one record's bytes, whatever the caller left in the string.
std::string WholeRecord(const Record& record) {
  std::string bytes = record.bytes.substr(0, kRecordLength);
  bytes.resize(kRecordLength, ' ');
  return bytes;
}

int64_t OffsetOf(int n) { return static_cast<int64_t>(n) * kRecordLength; }

// Whole records written in one device call: as many as fit in 64 KiB.
constexpr size_t kBlockBytes = platform::kTransferBytes;

// Exactly one record's bytes on the end of `out`, whatever the caller left in the record.
void AppendWholeRecord(std::string& out, const Record& record) {
  size_t start = out.size();
  out.append(record.bytes, 0, kRecordLength);
  out.resize(start + kRecordLength, ' ');
}

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The steps of opening a file that may have to be created: a new name only
// lasts a power cut once its folder has been flushed.
struct OpenSteps {
  Statement find, open, syncName;
};

// The device steps every operation is made of, each with its own statement.
struct Steps {
  platform::Files& files;
  recovery::Recovery& recovery;

  void Open(const std::string& name, int& handle, OpenSteps steps) {
    bool existed = false;
    RunDeviceStep(recovery, steps.find, [&] { return files.Exists(Place::kCurrentDirectory, name, existed); });
    RunDeviceStep(recovery, steps.open,
                  [&] { return files.Open(Place::kCurrentDirectory, name, OpenMode::kReadWriteCreate, handle); });
    if (!existed)
      RunDeviceStep(recovery, steps.syncName, [&] { return files.SyncDirectory(Place::kCurrentDirectory); });
  }
  // Returns the bytes read (fewer than asked only at the end of the file).
  std::string Read(int handle, int64_t offset, size_t length, Statement statement) {
    std::string bytes(length, '\0');
    size_t got = 0;
    RunDeviceStep(recovery, statement, [&] {
      return files.ReadAt(handle, offset, {reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()}, got);
    });
    bytes.resize(got);
    return bytes;
  }
  void Write(int handle, int64_t offset, std::string_view bytes, Statement statement) {
    RunDeviceStep(recovery, statement, [&] { return files.WriteAt(handle, offset, Bytes(bytes)); });
  }
  void Sync(int handle, Statement statement) {
    RunDeviceStep(recovery, statement, [&] { return files.Sync(handle); });
  }
  void Truncate(int handle, int64_t length, Statement statement) {
    RunDeviceStep(recovery, statement, [&] { return files.Truncate(handle, length); });
  }
  void Close(int& handle, Statement statement) {
    RunDeviceStep(recovery, statement, [&] { return files.Close(handle); });
    handle = -1;
  }
};

}  // namespace

WorkFile::WorkFile(platform::Files& files, recovery::Recovery& recovery, std::string name, std::string rebuildName)
    : files_(files), recovery_(recovery), name_(std::move(name)), rebuildName_(std::move(rebuildName)) {}

// Closed directly, outside the numbered steps: a run ending (or unwinding
// from a failure already reported) has nothing left to retry.
WorkFile::~WorkFile() {
  if (handle_ >= 0) files_.Close(handle_);
  if (lockHandle_ >= 0) files_.Close(lockHandle_);
}

bool WorkFile::Lock() {
  if (lockHandle_ >= 0) return true;
  Steps device{files_, recovery_};
  device.Open(name_, lockHandle_, {recovery::kLockFindWorkFile, recovery::kLockOpenWorkFile,
                                   recovery::kLockSyncNewWorkFileName});
  int code = platform::kOk;
  RunDeviceStep(recovery_, recovery::kLockWorkFile, [&] {
    code = files_.Lock(lockHandle_);
    return code == platform::kFileInUse ? platform::kOk : code;
  });
  if (code != platform::kFileInUse) return true;
  device.Close(lockHandle_, recovery::kLockCloseRefusedWorkFile);
  return false;
}

void WorkFile::RemoveIfEmpty() {
  if (lockHandle_ < 0) return;
  Close();
  int code = platform::kOk;
  RunDeviceStep(recovery_, recovery::kLeaveCheckLock, [&] {
    code = files_.Lock(lockHandle_);
    return code == platform::kFileInUse ? platform::kOk : code;
  });
  if (code == platform::kFileInUse) return;
  int64_t length = 0;
  RunDeviceStep(recovery_, recovery::kLeaveLengthWorkFile, [&] { return files_.Length(lockHandle_, length); });
  if (length != 0) return;
  RunDeviceStep(recovery_, recovery::kLeaveRemoveEmptyWorkFile,
                [&] { return files_.Remove(Place::kCurrentDirectory, name_); });
}

int WorkFile::Open() {
  Steps device{files_, recovery_};
  if (handle_ < 0)
    device.Open(name_, handle_, {recovery::kOpenFindWorkFile, recovery::kOpenWorkFile,
                                 recovery::kOpenSyncNewWorkFileName});
  FollowLock();
  int64_t length = 0;
  RunDeviceStep(recovery_, recovery::kOpenLengthWorkFile, [&] { return files_.Length(handle_, length); });
  int records = static_cast<int>(std::min<int64_t>(length / kRecordLength, INT_MAX));
  FinishInterruptedRewrite(records);
  return records;
}

void WorkFile::FollowLock() {
  if (lockHandle_ < 0) return;
  int code = platform::kOk;
  RunDeviceStep(recovery_, recovery::kOpenCheckLock, [&] {
    code = files_.Lock(lockHandle_);
    return code == platform::kFileInUse ? platform::kOk : code;
  });
  if (code != platform::kFileInUse) return;
  // Whoever holds the file now under the name has it: that ends this run.
  Steps device{files_, recovery_};
  int newLock = -1;
  RunDeviceStep(recovery_, recovery::kOpenOpenLockAgain, [&] {
    return files_.Open(Place::kCurrentDirectory, name_, OpenMode::kReadWriteCreate, newLock);
  });
  RunDeviceStep(recovery_, recovery::kOpenLockAgain, [&] { return files_.Lock(newLock); });
  device.Close(lockHandle_, recovery::kOpenDropOldLock);
  lockHandle_ = newLock;
}

void WorkFile::Close() {
  if (handle_ >= 0) Steps{files_, recovery_}.Close(handle_, recovery::kCloseWorkFile);
}

void WorkFile::Discard() {
  if (handle_ < 0) Open();
  Steps device{files_, recovery_};
  device.Truncate(handle_, 0, recovery::kDiscardEmptyWorkFile);
  device.Sync(handle_, recovery::kDiscardSyncWorkFile);
}

EmployerHeader WorkFile::ReadHeader() {
  Record record;
  std::string bytes = Steps{files_, recovery_}.Read(handle_, 0, kRecordLength, recovery::kReadHeaderRecord);
  if (bytes.size() < static_cast<size_t>(kRecordLength)) return EmployerHeader{};
  record.bytes = bytes;
  EmployerHeader header = DecodeHeader(record);
  int64_t length = 0;
  RunDeviceStep(recovery_, recovery::kReadHeaderLength, [&] { return files_.Length(handle_, length); });
  const int64_t held = std::min<int64_t>(length / kRecordLength - 1, kMaximumNotices);
  if (header.noticeCount < 0 || header.noticeCount > held) header.noticeCount = static_cast<int16_t>(held);
  return header;
}

void WorkFile::WriteHeader(const EmployerHeader& header, std::string_view filler) {
  Steps device{files_, recovery_};
  device.Write(handle_, 0, EncodeHeader(header, filler).bytes, recovery::kWriteHeaderRecord);
  device.Sync(handle_, recovery::kSyncHeaderRecord);
}

bool WorkFile::ReadNotice(int n, Record& notice) {
  if (n < 1) return false;
  std::string bytes = Steps{files_, recovery_}.Read(handle_, OffsetOf(n), kRecordLength, recovery::kReadNoticeRecord);
  if (bytes.size() < static_cast<size_t>(kRecordLength)) return false;
  notice.bytes = std::move(bytes);
  return true;
}

bool WorkFile::AppendNotice(int n, const Record& notice) {
  if (n < 1 || n > kMaximumNotices) return false;
  Steps device{files_, recovery_};
  device.Write(handle_, OffsetOf(n), WholeRecord(notice), recovery::kAppendNoticeRecord);
  device.Sync(handle_, recovery::kAppendSyncNoticeRecord);
  uint8_t count[2];
  EncodeNoticeCount(static_cast<int16_t>(n), count);
  device.Write(handle_, header::kNoticeCount, {reinterpret_cast<const char*>(count), 2}, recovery::kAppendNoticeCount);
  device.Sync(handle_, recovery::kAppendSyncNoticeCount);
  return true;
}

bool WorkFile::AppendNotices(int first, std::string_view records) {
  const int count = static_cast<int>(records.size() / kRecordLength);
  const int last = first + count - 1;
  if (count == 0 || records.size() % kRecordLength != 0 || first < 1 || last > kMaximumNotices) return false;
  // Every record is on the disk before the count names any of them: a crash
  // before the count leaves the file as it was (records past its count are
  // never read), and after it the file holds them all.
  const size_t block = kAppendBlockNotices * kRecordLength;
  for (size_t at = 0; at < records.size(); at += block)
    AppendNoticeBlock(first + static_cast<int>(at / kRecordLength), records.substr(at, block));
  return CountAppendedNotices(last);
}

bool WorkFile::AppendNoticeBlock(int first, std::string_view records) {
  const size_t count = records.size() / kRecordLength;
  if (count == 0 || count > kAppendBlockNotices || records.size() % kRecordLength != 0 || first < 1 ||
      first + static_cast<int>(count) - 1 > kMaximumNotices)
    return false;
  Steps device{files_, recovery_};
  // Each block at its own place, so a retried block goes where it was.
  device.Write(handle_, OffsetOf(first), records, recovery::kAppendNoticeRecord);
  return true;
}

bool WorkFile::CountAppendedNotices(int last) {
  if (last < 1 || last > kMaximumNotices) return false;
  Steps device{files_, recovery_};
  device.Sync(handle_, recovery::kAppendSyncNoticeRecord);
  uint8_t number[2];
  EncodeNoticeCount(static_cast<int16_t>(last), number);
  device.Write(handle_, header::kNoticeCount, {reinterpret_cast<const char*>(number), 2}, recovery::kAppendNoticeCount);
  device.Sync(handle_, recovery::kAppendSyncNoticeCount);
  return true;
}

void WorkFile::DropUncountedNotices(int count) {
  if (count < 0 || count > kMaximumNotices) return;
  Steps{files_, recovery_}.Truncate(handle_, OffsetOf(count + 1), recovery::kDropUncountedNotices);
}

void WorkFile::RewriteNotice(int n, const Record& notice) {
  if (n < 1 || n > kMaximumNotices) return;
  Steps device{files_, recovery_};
  Record whole;
  whole.bytes = WholeRecord(notice);
  int copy = -1;
  device.Open(rebuildName_, copy, {recovery::kRewriteFindCopyFile, recovery::kRewriteOpenCopyFile,
                                   recovery::kRewriteSyncNewCopyFileName});
  // What an interrupted rebuild left would make the copy longer than a copy.
  device.Truncate(copy, 0, recovery::kRewriteClearCopyFile);
  device.Write(copy, 0, EncodeCopy(n, whole), recovery::kRewriteWriteCopy);
  device.Sync(copy, recovery::kRewriteSyncCopy);
  device.Write(handle_, OffsetOf(n), whole.bytes, recovery::kRewriteNoticeRecord);
  device.Sync(handle_, recovery::kRewriteSyncNoticeRecord);
  // Emptied on the disk before the name goes, so that a removal a power cut
  // undoes leaves an empty file, which guards nothing (the next Open removes it).
  device.Truncate(copy, 0, recovery::kRewriteEmptyCopyFile);
  device.Sync(copy, recovery::kRewriteSyncEmptyCopyFile);
  device.Close(copy, recovery::kRewriteCloseCopyFile);
  RunDeviceStep(recovery_, recovery::kRewriteRemoveCopyFile,
                [&] { return files_.Remove(Place::kCurrentDirectory, rebuildName_); });
}

void WorkFile::FinishInterruptedRewrite(int records) {
  Steps device{files_, recovery_};
  bool exists = false;
  RunDeviceStep(recovery_, recovery::kFinishFindCopyFile,
                [&] { return files_.Exists(Place::kCurrentDirectory, rebuildName_, exists); });
  if (!exists) return;
  int copy = -1;
  RunDeviceStep(recovery_, recovery::kFinishOpenCopyFile, [&] {
    return files_.Open(Place::kCurrentDirectory, rebuildName_, OpenMode::kReadWriteCreate, copy);
  });
  // One byte more than a copy, so that a longer file is never taken for one.
  std::string bytes = device.Read(copy, 0, kCopyLength + 1, recovery::kFinishReadCopy);
  Record notice;
  // A copy only ever names a notice the file holds; one that does not is
  // someone else's and is left alone.
  bool done = bytes.empty();
  if (int n = DecodeCopy(bytes, notice); n > 0 && n < records) {
    device.Write(handle_, OffsetOf(n), notice.bytes, recovery::kFinishNoticeRecord);
    device.Sync(handle_, recovery::kFinishSyncNoticeRecord);
    device.Truncate(copy, 0, recovery::kFinishEmptyCopyFile);
    device.Sync(copy, recovery::kFinishSyncEmptyCopyFile);
    done = true;
  }
  device.Close(copy, recovery::kFinishCloseCopyFile);
  // An empty copy file guards nothing: it is what a run stopped before the
  // removal left, or the copy just used.
  if (done)
    RunDeviceStep(recovery_, recovery::kFinishRemoveCopyFile,
                  [&] { return files_.Remove(Place::kCurrentDirectory, rebuildName_); });
}

int WorkFile::CopyLiveNotices(int rebuild, int noticeCount, RebuildCopy copy) {
  Steps device{files_, recovery_};
  NoticeReader reader(*this, noticeCount, recovery::kRebuildReadNotice);
  // The rebuilt notices go out in blocks of whole records, each at its fixed
  // place, so a retried block is written again where it was: nothing of this
  // file counts until it is flushed whole and takes the work file's name.
  std::string block;
  block.reserve(kBlockBytes);
  int kept = 0;
  int blockFirst = 1;
  auto flush = [&] {
    if (!block.empty()) device.Write(rebuild, OffsetOf(blockFirst), block, recovery::kRebuildWriteNotice);
    blockFirst = kept + 1;
    block.clear();
  };
  Record from, to;
  while (reader.Next(from)) {
    if (IsDeleted(from)) continue;
    if (block.size() + kRecordLength > kBlockBytes) flush();
    if (copy != nullptr) {
      to.bytes.assign(kRecordLength, ' ');
      copy(from, to);
      AppendWholeRecord(block, to);
    } else {
      block += from.bytes;
    }
    ++kept;
  }
  flush();
  return kept;
}

int WorkFile::ReadNotices(int first, int count, std::string& records, Statement statement) {
  if (first < 1 || count < 1) {
    records.clear();
    return 0;
  }
  records.resize(static_cast<size_t>(count) * kRecordLength);
  size_t got = 0;
  RunDeviceStep(recovery_, statement, [&] {
    return files_.ReadAt(handle_, OffsetOf(first), {reinterpret_cast<uint8_t*>(records.data()), records.size()}, got);
  });
  records.resize(got - got % kRecordLength);
  return static_cast<int>(got / kRecordLength);
}

bool WorkFile::RebuildWouldChange(const EmployerHeader& header, std::string_view filler, RebuildCopy copy) {
  Steps device{files_, recovery_};
  int64_t length = 0;
  RunDeviceStep(recovery_, recovery::kRebuildLengthWorkFile, [&] { return files_.Length(handle_, length); });
  if (length != OffsetOf(header.noticeCount + 1)) return true;
  if (device.Read(handle_, 0, kRecordLength, recovery::kRebuildReadHeader) != EncodeHeader(header, filler).bytes)
    return true;
  NoticeReader reader(*this, header.noticeCount, recovery::kRebuildReadNotice);
  Record from, to;
  while (reader.Next(from)) {
    if (IsDeleted(from)) return true;
    if (copy == nullptr) continue;
    to.bytes.assign(kRecordLength, ' ');
    copy(from, to);
    if (to.bytes != from.bytes) return true;
  }
  return false;
}

int WorkFile::Rebuild(const EmployerHeader& header, std::string_view filler, RebuildCopy copy) {
  if (handle_ < 0) Open();
  Steps device{files_, recovery_};
  // A rebuild that would give the same bytes back is skipped: it would read
  // and write the whole file and flush it three times for nothing.
  if (!RebuildWouldChange(header, filler, copy)) {
    device.Close(handle_, recovery::kRebuildCloseUnchanged);
    return header.noticeCount;
  }
  int rebuild = -1;
  device.Open(rebuildName_, rebuild, {recovery::kRebuildFindFile, recovery::kRebuildOpenFile,
                                      recovery::kRebuildSyncNewFileName});
  // Until it has taken the work file's name the rebuild file holds nothing the
  // work file lacks: a run that ends on the way removes it (the removal
  // bypasses the handler, the run being over already).
  recovery::LeftoverWhileRunning leftover(
      recovery_, [this] { files_.Remove(Place::kCurrentDirectory, rebuildName_); });
  device.Truncate(rebuild, 0, recovery::kRebuildEmptyFile);
  int kept = CopyLiveNotices(rebuild, header.noticeCount, copy);
  EmployerHeader rebuilt = header;
  rebuilt.noticeCount = static_cast<int16_t>(kept);
  device.Write(rebuild, 0, EncodeHeader(rebuilt, filler).bytes, recovery::kRebuildWriteHeader);
  device.Sync(rebuild, recovery::kRebuildSyncFile);

  // The new file is locked before it takes the name, so a program started
  // meanwhile finds either the old file or the new one locked.
  int newLock = -1;
  if (lockHandle_ >= 0) {
    RunDeviceStep(recovery_, recovery::kRebuildOpenLock, [&] {
      return files_.Open(Place::kCurrentDirectory, rebuildName_, OpenMode::kReadWriteCreate, newLock);
    });
    RunDeviceStep(recovery_, recovery::kRebuildLock, [&] { return files_.Lock(newLock); });
  }
  device.Close(rebuild, recovery::kRebuildCloseFile);
  device.Close(handle_, recovery::kRebuildCloseWorkFile);
  RunDeviceStep(recovery_, recovery::kRebuildReplaceWorkFile,
                [&] { return files_.Rename(Place::kCurrentDirectory, rebuildName_, name_); });
  recovery_.ClearLeftover();
  RunDeviceStep(recovery_, recovery::kRebuildSyncFolder,
                [&] { return files_.SyncDirectory(Place::kCurrentDirectory); });
  if (lockHandle_ >= 0) {
    device.Close(lockHandle_, recovery::kRebuildCloseOldLock);
    lockHandle_ = newLock;
  }
  return kept;
}

}  // namespace core
