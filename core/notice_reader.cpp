/*
 * Serves notices one at a time from a buffer, refilling it with the next batch of up to
 * kRecordsPerFetch records when it runs dry.
 */
#include "core/notice_reader.h"

#include <algorithm>

namespace core {
namespace {

constexpr int kRecordsPerFetch = static_cast<int>(platform::kTransferBytes) / kRecordLength;

}  // namespace

NoticeReader::NoticeReader(WorkFile& workFile, int noticeCount, recovery::Statement statement)
    : workFile_(workFile), statement_(statement), last_(std::max(noticeCount, 0)) {}

bool NoticeReader::Next(Record& notice) {
  if (next_ == held_) {
    if (ended_ || fetched_ >= last_) return false;
    int count = std::min(last_ - fetched_, kRecordsPerFetch);
    int whole = workFile_.ReadNotices(fetched_ + 1, count, records_, statement_);
    // A short batch means the file has ended: its records are still given, but no further read is
    // made even if the count promises more.
    ended_ = whole < count;
    fetched_ += whole;
    held_ = static_cast<size_t>(whole);
    next_ = 0;
    if (whole == 0) return false;
  }
  notice.bytes.assign(records_, next_ * kRecordLength, kRecordLength);
  ++next_;
  return true;
}

}  // namespace core
