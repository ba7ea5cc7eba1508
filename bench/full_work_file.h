// Benchmark support: work files full of notices for each capture program,
// written as the programs write them.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/records.h"
#include "core/test_employer.h"
#include "reentry/profile.h"
#include "reentry/record.h"
#include "salary/profile.h"
#include "salary/record.h"
#include "termination/profile.h"
#include "termination/record.h"

// Header-only and with internal linkage, like the benchmarks that use it.
namespace {

inline core::Record Identified(int i) {
  core::Record r;
  r.Set(0, 10, std::to_string(1000000000 + i));
  r.Set(10, 1, "3");
  r.Set(11, 27, "GARCIA");
  r.Set(38, 27, "LOPEZ");
  r.Set(65, 27, "JUAN CARLOS");
  return r;
}

inline core::Record ReentryNotice(int i) {
  core::Record r = Identified(i);
  r.Set(reentry::field::kSalary, 6, "012345");
  r.Set(reentry::field::kZeros, 6, "000000");
  r.Set(reentry::field::kWorkerType, 1, "1");
  r.Set(reentry::field::kSalaryType, 1, "2");
  r.Set(reentry::field::kReducedWeek, 1, "0");
  r.Set(reentry::field::kMovementDate, 8, "15011996");
  r.Set(reentry::field::kUmf, 3, "007");
  r.Set(reentry::field::kWorkerKey, 10, "K" + std::to_string(i));
  r.Set(reentry::field::kPopulationKey, 18, "GALJ800101HDFRPN09");
  return r;
}

// The same fields at the same offsets; bytes 115 to 126 reserved, as spaces.
inline core::Record SalaryNotice(int i) {
  namespace field = salary::field;
  core::Record r = Identified(i);
  r.Set(field::kSalary, field::kSalaryLength, "008500");
  r.Set(field::kZeros, field::kZerosLength, "000000");
  r.Set(field::kWorkerType, 1, "2");
  r.Set(field::kSalaryType, 1, "1");
  r.Set(field::kReducedWeek, 1, "6");
  r.Set(field::kMovementDate, field::kMovementDateLength, "15011996");
  r.Set(field::kWorkerKey, field::kWorkerKeyLength, "K" + std::to_string(i));
  r.Set(field::kPopulationKey, field::kPopulationKeyLength, "GALJ800101HDFRPN09");
  return r;
}

inline core::Record TerminationNotice(int i) {
  namespace field = termination::field;
  core::Record r = Identified(i);
  r.Set(field::kMovementDate, field::kMovementDateLength, "15011996");
  r.Set(field::kWorkerKey, field::kWorkerKeyLength, "K" + std::to_string(i));
  r.Set(field::kCause, field::kCauseLength, std::to_string(1 + i % 6));
  return r;
}

// A program whose options are measured, and the notices its work file holds.
struct Program {
  const core::ProgramProfile& profile;
  core::Record (*notice)(int i);
};

inline void WriteWorkFile(const std::string& path, const Program& program, int notices) {
  core::EmployerHeader h = core::test::SampleEmployer(static_cast<int16_t>(notices));
  FILE* f = std::fopen(path.c_str(), "wb");
  std::string header = core::EncodeHeader(h, program.profile.headerFiller).bytes;
  std::fwrite(header.data(), 1, header.size(), f);
  for (int i = 1; i <= notices; ++i) std::fwrite(program.notice(i).bytes.data(), 1, core::kRecordLength, f);
  // On the device before the round starts: its writing out is the fixture's,
  // and must not land in the first flush of the options being timed.
  std::fflush(f);
  ::fsync(::fileno(f));
  std::fclose(f);
}

}  // namespace
