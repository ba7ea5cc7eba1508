// Test support: a program profile whose listing shows what the printing
// procedure handed it, and diskette files of its lines. Used only by the
// *_test.cpp files.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/profile.h"

namespace core::test::listing {

// Lines that show what the printing procedure handed them, in place of the
// ones a profile's tables would make.
inline std::vector<std::string> TestHeader(const ReportInputs& in) {
  return {"PAGE " + std::to_string(in.page), in.registration + "-" + in.checkDigit + " " + in.employerName + " " +
                                                 in.guideFirst + "-" + in.guideSecond + " " + in.screenDate};
}
inline std::string TestDetail(int sequence, std::string_view line) {
  return std::to_string(sequence) + ":" + std::string(line.substr(11, std::min<size_t>(line.size() - 11, 10)));
}
inline std::string TestTotal(std::string_view count) { return "TOTAL " + std::string(count); }

inline ProgramProfile TestProfile() {
  ProgramProfile p;
  p.shortName = "PROBADOR";
  p.noticeTitle = {1, 25, "AVISOS DE PRUEBA"};
  p.workFile = "WORK.TST";
  p.rebuildFile = "REBUILD.TST";
  p.disketteFile = "LINEAS.DAT";
  p.disketteTexts.insertToList = {4, 12, "Coloque el Diskette con LINEAS.DAT"};
  p.disketteTexts.noFile = {11, 18, "NO HAY LINEAS DE PRUEBA"};
  p.disketteTexts.removeUnlisted = {13, 26, "Retire el Diskette del Drive A"};
  p.termination = {"PROBADOR", "AVISOS DE PRUEBA", "Programa: PROBADOR", false};
  p.overrides.pageHeader = TestHeader;
  p.overrides.detailLine = TestDetail;
  p.overrides.totalLine = TestTotal;
  return p;
}

// A 168-character line: registration, check digit, then a ten-digit number that
// the detail shows, the count at 57-62 and the guide number at 134-138.
inline std::string Line(std::string_view registration, int number, std::string_view count = "999999") {
  std::string line = std::string(registration) + "5" + std::to_string(1000000000 + number);
  line.resize(56, ' ');
  line += count;
  line.resize(133, ' ');
  line += "12400";
  line.resize(167, ' ');
  return line + "9";
}
inline std::string Summary(std::string_view count) {
  std::string line(13, '*');
  line.resize(56, ' ');
  line += count;
  line.resize(133, ' ');
  line += "12400";
  line.resize(167, ' ');
  return line + "9";
}
inline std::string File(int notices, bool summary = true) {
  std::string bytes;
  for (int i = 1; i <= notices; ++i) bytes += Line("B987654321", i) + "\r\n";
  char count[16];
  std::snprintf(count, sizeof count, "%06d", notices);
  if (summary) bytes += Summary(count) + "\r\n";
  return bytes;
}

}  // namespace core::test::listing
