// Test support: a capture session on the test machine, built fresh for each
// test, and a program profile whose notice screen is as small as a notice can
// be. Used only by the *_test.cpp files.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/entry.h"
#include "core/deletion.h"
#include "core/notice_screen.h"
#include "core/profile.h"
#include "core/records.h"
#include "core/screen_text.h"
#include "core/session.h"
#include "core/title_row.h"
#include "core/work_file.h"
#include "platform/test_text.h"
#include "platform/virtual/virtual_machine.h"
#include "recovery/recovery.h"

namespace core::test {

using platform::Ext;
using platform::Keys;
using platform::KeyScript;

// The machine, the console, the error handler, the work file and the session,
// as a capture program holds them while main-menu option 1 runs.
struct TestSession {
  explicit TestSession(const ProgramProfile& profile, KeyScript keys = {}, platform::Date today = {28, 1, 1996})
      : vm(std::move(keys), today),
        console(vm.screen, vm.keyboard),
        recovery(console, vm.machine, profile.termination),
        workFile(vm.files, recovery, profile.workFile, profile.rebuildFile),
        session(vm.machine, console, profile, recovery, workFile) {
    session.screenDate = ScreenDate(today);
  }

  // The work file as an earlier run left it, opened the way option 1 opens it.
  void OpenWorkFile(const std::string& bytes = "") {
    WorkFileBytes() = bytes;
    session.recordCount = workFile.Open();
  }
  std::string& WorkFileBytes() {
    return vm.files.Contents(platform::Place::kCurrentDirectory, session.profile.workFile);
  }

  // Runs a flow; returns true when it came back, false when the keys ran out
  // (or the machine halted) while it was still waiting.
  template <class Flow>
  bool Run(Flow flow) {
    try {
      flow(session);
      return true;
    } catch (const platform::ProgramEnded& ended) {
      endedHow = ended.how;
      return false;
    }
  }

  std::string Row(int row) const { return vm.screen.Text(row, 1, 80); }
  std::string At(int row, int column, int width) const { return vm.screen.Text(row, column, width); }

  platform::VirtualMachine vm;
  console::Console console;
  recovery::Recovery recovery;
  WorkFile workFile;
  CaptureSession session;
  platform::ProgramEnded::How endedHow = platform::ProgramEnded::How::kScriptExhausted;
};

// Screen texts as written in the source ("░" is byte 176, "ñ" 164).
inline std::string Shown(std::string_view utf8) { return platform::Cp437(utf8); }
using platform::Pad;

// Record 1 as a program writes it: the fields, the count low byte first, the filler.
inline std::string HeaderBytes(std::string_view fields41, std::string_view guide5, int count,
                               std::string_view filler = std::string(36, '*')) {
  std::string bytes = Pad(fields41, 41) + std::string(guide5) + static_cast<char>(count & 0xFF) +
                      static_cast<char>((count >> 8) & 0xFF) + std::string(filler);
  return Pad(bytes, kRecordLength);
}

// The test program's notice: a ten-character code (DataNumber 1, row 4) and one
// character (DataNumber 2, row 5), both typed with PositionalEntry. A code that
// is "0" abandons the notice.
namespace tiny {

inline bool TypeCode(CaptureSession& s, const NoticeField& f) {
  std::string code = console::PositionalEntry(s.console, 10, f.place.row, 46);
  if (code == Pad("0", 10)) return false;
  s.notice.Set(f.stored.offset, f.stored.length, code);
  return true;
}
inline bool TypeMark(CaptureSession& s, const NoticeField& f) {
  s.notice.Set(f.stored.offset, f.stored.length, console::PositionalEntry(s.console, 1, f.place.row, 46));
  return true;
}

// DataNumber 1 is the code and then its mark, as a social security number
// brings its check digit.
inline constexpr NoticeField kFields[] = {
    {.dataNumber = 1, .labelColumn = 30, .label = "CODIGO", .stored = {0, 10}, .type = TypeCode, .place = {.row = 4},
     .alsoAsks = 2},
    {.dataNumber = 2, .labelColumn = 30, .label = "MARCA", .stored = {10, 1}, .type = TypeMark, .place = {.row = 5}},
};
inline constexpr DeletionLine kDeletionLines[] = {{6, 0, "", {0, 10}}, {9, 0, "", {}}};
inline constexpr NoticeScreen kScreen{.fields = kFields, .deletionLines = kDeletionLines};

inline constexpr RecordSpan kDeletionMark[] = {{0, 11}};

}  // namespace tiny

inline const ProgramProfile& TinyProfile() {
  static const ProgramProfile profile = [] {
    ProgramProfile p;
    p.shortName = "PRUEBA";
    p.noticeTitle = {1, 25, "AVISOS DE PRUEBA"};
    p.deletionTitle = {1, 27, "AVISOS DE PRUEBA"};
    p.workFile = "PRUEBA.DAT";
    p.rebuildFile = "PRUEBA.NVO";
    p.headerFiller = std::string(36, '*');
    p.noticeScreen = &tiny::kScreen;
    p.headerDateHint = {17, 7, " Fecha del aviso (DDMMAAAA) "};
    p.dataNumberHint = {19, 11, " ANOTAR : Numero de dato de 1 a 2 "};
    p.termination = {"PRUEBA", "AVISOS DE PRUEBA", "Programa: PRUEBA", false};
    p.deletionMark = tiny::kDeletionMark;
    return p;
  }();
  return profile;
}

}  // namespace core::test
