#include "core/profile.h"

namespace core {

std::string ProgramProfile::DisketteLine(const EmployerHeader& header, const Record& notice) const {
  if (overrides.disketteLine != nullptr) return overrides.disketteLine(header, notice);
  return BuildNoticeLine(noticeLine.table(), header, notice);
}

void ProgramProfile::RebuildCopy(const Record& from, Record& to) const {
  if (rebuildCopy.empty()) {
    to = from;
    return;
  }
  CopySpans(rebuildCopy.table(), from, to);
}

void ProgramProfile::MarkDeleted(Record& notice) const { BlankSpans(deletionMark.table(), notice); }

std::vector<std::string> ProgramProfile::PageHeader(const ReportInputs& inputs) const {
  if (overrides.pageHeader != nullptr) return overrides.pageHeader(inputs);
  return BuildPageHeader(pageHeader, inputs);
}

std::string ProgramProfile::DetailLine(int sequence, std::string_view disketteLine) const {
  if (overrides.detailLine != nullptr) return overrides.detailLine(sequence, disketteLine);
  return BuildDetailLine(detail.table(), sequence, disketteLine);
}

std::string ProgramProfile::TotalLine(std::string_view count) const {
  if (overrides.totalLine != nullptr) return overrides.totalLine(count);
  return BuildTotalLine(totalWords, count);
}

}  // namespace core
