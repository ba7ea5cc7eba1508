// Benchmark support: work files full of a capture program's sample notices,
// written as the programs write them.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/profile.h"
#include "core/records.h"
#include "core/test_employer.h"

// Header-only and with internal linkage, like the benchmarks that use it.
namespace {

// A program whose options are measured; its work file holds its sample notices.
using Program = core::CaptureProgram;

inline void WriteWorkFile(const std::string& path, const Program& program, int notices) {
  core::EmployerHeader h = core::test::SampleEmployer(static_cast<int16_t>(notices));
  FILE* f = std::fopen(path.c_str(), "wb");
  std::string header = core::EncodeHeader(h, program.profile.headerFiller).bytes;
  std::fwrite(header.data(), 1, header.size(), f);
  for (int i = 1; i <= notices; ++i) std::fwrite(program.sampleNotice(i).bytes.data(), 1, core::kRecordLength, f);
  // On the device before the round starts: its writing out is the fixture's,
  // and must not land in the first flush of the options being timed.
  std::fflush(f);
  ::fsync(::fileno(f));
  std::fclose(f);
}

}  // namespace
