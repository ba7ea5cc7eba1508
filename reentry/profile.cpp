#include "reentry/profile.h"

#include "platform/cp437.h"
#include "reentry/record.h"
#include "reentry/notice_screen.h"
#include "reentry/record.h"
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
      .noticeScreen = &kNoticeScreen,
      .disketteLinePieces = kNoticeLine,
      .noticeDateHint = {18, 7, Cp437(" Fecha de Reingreso del asegurado  en la forma (DDMMAAAA) Dia Mes Año ")},
      .headerDateHint = {17, 7, Cp437(" Fecha de Reingreso del asegurado  en la forma (DDMMAAAA) Dia Mes Año ")},
      .dataNumberHint = {19, 11, " ANOTAR : Numero de dato de 1 a 13  ( 0 PARA NO CORREGIR ). "},
      .disketteTexts = core::NamedDisketteTexts("MOVIMIENTOS DE REINGRESO", "REINGRES"),
      .termination = {.name = "PELDRANO",
                      .title = "AVISO DE MOVIMIENTOS DE REINGRESO",
                      .versionLine = "Programa: PELDRANO         Version: ENERO/96",
                      .beepAtEnd = false},
      .hooks = {.disketteLine = ReentryDisketteLine,
                .rebuildCopy = ReentryRebuildCopy,
                .markDeleted = ReentryMarkDeleted,
                .pageHeader = ReentryPageHeader,
                .detailLine = ReentryDetailLine,
                .totalLine = ReentryTotalLine},
  };
  return profile;
}

}  // namespace reentry
