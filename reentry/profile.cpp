#include "reentry/profile.h"

#include "platform/cp437.h"
#include "reentry/diskette_line.h"
#include "reentry/notice_screen.h"
#include "reentry/report.h"

namespace reentry {

const core::ProgramProfile& ReentryProfile() {
  using platform::Cp437;
  static const core::ProgramProfile profile = {
      .shortName = "PELDRANO",
      .noticeTitle = {1, 25, "AVISO DE MOVIMIENTOS DE REINGRESO"},
      .deletionTitle = {1, 27, "AVISOS DE MOVIMIENTOS DE REINGRESOS"},
      .workFile = "MOV.REI",
      .rebuildFile = "REINVO.RAN",
      .disketteFile = "REINGRES",
      .headerFiller = std::string(36, '*'),
      .highestDataNumber = 13,
      .termination = {.name = "PELDRANO",
                      .title = "AVISO DE MOVIMIENTOS DE REINGRESO",
                      .versionLine = "Programa: PELDRANO         Version: ENERO/96",
                      .beepAtEnd = false},
      .hooks = {.noticeScreen = ReentryNoticeScreen,
                .disketteLine = ReentryDisketteLine,
                .summaryLine = ReentrySummaryLine,
                .rebuildCopy = ReentryRebuildCopy,
                .markDeleted = ReentryMarkDeleted,
                .pageHeader = ReentryPageHeader,
                .detailLine = ReentryDetailLine,
                .totalLine = ReentryTotalLine},
  };
  return profile;
}

}  // namespace reentry
