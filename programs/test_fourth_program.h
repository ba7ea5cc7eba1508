// Test support: a capture program that is no program of the system, made of
// the tables a new program writes: a notice screen of two fields (the test
// program's of core/test_session.h), its diskette line, what the rebuild
// copies and the deletion mark blanks, its listing, and its sample notices.
// Tests add it to the list of programs to show that whatever walks the list
// takes it up. Used only by the *_test.cpp files.
#pragma once

#include <string>

#include "core/profile.h"
#include "core/test_session.h"
#include "programs/capture_programs.h"

namespace programs::test {

// The code at 0 (10 bytes) and its mark at 10, as the test program stores them.
inline constexpr core::RecordSpan kCode{0, 10}, kMark{10, 1};

inline constexpr core::LinePiece kFourthLine[] = {{12, kCode}, {22, kMark}, {132, {}, "05"}};
inline constexpr core::RecordSpan kFourthCaptured[] = {{0, 11}};
inline constexpr core::ListingColumn kFourthColumns[] = {{2, 12, 21}, {14, 22, 22}};
inline constexpr core::DetailLayout kFourthDetail{.width = 70, .copied = kFourthColumns, .fullNameAt = 17};
inline constexpr core::PageHeaderLayout kFourthPageHeader{
    .title = "CUARTO      COMUNICACION DE AVISOS DE PRUEBA      ",
    .namePattern = "NOMBRE DE LA EMPRESA : \\                            \\",
    .registrationPattern = "REGISTRO PATRONAL : \\        \\-&       ",
    .guidePattern = "NUMERO DE GUIA : \\\\-\\  \\",
    .pagePattern = "   HOJA No: ###",
    .columnHeadings = {"NUM.  CODIGO      M", "SEC.", "----  ----------  -"},
};
inline constexpr std::string_view kFourthTotalWords = "TOTAL DE AVISOS ===> ";

inline core::Record FourthSampleNotice(int n) {
  const std::string number = std::to_string(n);
  core::Record r;
  r.Set(kCode.offset, kCode.length, "2" + std::string(9 - number.size(), '0') + number);
  r.Set(kMark.offset, kMark.length, std::string(1, static_cast<char>('A' + n % 26)));
  return r;
}

inline const core::CaptureProgram& FourthProgram() {
  static const core::ProgramProfile profile = [] {
    core::ProgramProfile p = core::test::TinyProfile();
    p.shortName = "CUARTO";
    p.workFile = "CUARTO.DAT";
    p.rebuildFile = "CUARTO.NVO";
    p.disketteFile = "CUARTO.TXT";
    p.disketteTexts = core::NamedDisketteTexts("AVISOS DE PRUEBA", "CUARTO.TXT");
    p.termination = {"CUARTO", "AVISOS DE PRUEBA", "Programa: CUARTO", false};
    p.noticeLine = kFourthLine;
    p.rebuildCopy = kFourthCaptured;
    p.deletionMark = kFourthCaptured;
    p.pageHeader = kFourthPageHeader;
    p.detail = kFourthDetail;
    p.totalWords = kFourthTotalWords;
    return p;
  }();
  static const core::CaptureProgram program{"cuarto", profile, FourthSampleNotice};
  return program;
}

// The system's list with the fourth program after its own.
inline ProgramList WithTheFourthProgram() {
  static const std::vector<const core::CaptureProgram*> list = [] {
    std::vector<const core::CaptureProgram*> programs(CapturePrograms().begin(), CapturePrograms().end());
    programs.push_back(&FourthProgram());
    return programs;
  }();
  return list;
}

}  // namespace programs::test
