#include "reentry/program.h"

#include "platform/cp437.h"
#include "reentry/notice_screen.h"
#include "reentry/record.h"
#include "reentry/report.h"

namespace reentry {
namespace {

core::Record SampleNotice(int n) {
  const std::string digit = std::to_string(n % 10);
  core::Record r = core::SampleIdentifiedNotice(n);
  r.Set(field::kSalary, "01234" + digit);
  r.Set(field::kZeros, "000000");
  r.Set(field::kWorkerType, "1");
  r.Set(field::kSalaryType, "2");
  r.Set(field::kReducedWeek, "0");
  r.Set(field::kMovementDate, "1" + digit + "011996");
  r.Set(field::kUmf, "00" + digit);
  r.Set(field::kWorkerKey, "K" + std::to_string(n));
  r.Set(field::kPopulationKey, core::SamplePopulationKey(n));
  return r;
}

const core::ProgramProfile& Profile() {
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
      .noticeDateHint = {18, 7, Cp437(" Fecha de Reingreso del asegurado  en la forma (DDMMAAAA) Dia Mes Año ")},
      .headerDateHint = {17, 7, Cp437(" Fecha de Reingreso del asegurado  en la forma (DDMMAAAA) Dia Mes Año ")},
      .dataNumberHint = {19, 11, " ANOTAR : Numero de dato de 1 a 13  ( 0 PARA NO CORREGIR ). "},
      .disketteTexts = core::NamedDisketteTexts("MOVIMIENTOS DE REINGRESO", "REINGRES"),
      .termination = {.name = "PELDRANO",
                      .title = "AVISO DE MOVIMIENTOS DE REINGRESO",
                      .versionLine = "Programa: PELDRANO         Version: ENERO/96",
                      .beepAtEnd = false},
      .noticeLine = kNoticeLine,
      .rebuildCopy = kRebuildCopy,
      .deletionMark = core::worker_notice::kDeletionMark,
      .pageHeader = kPageHeader,
      .detail = kDetail,
      .totalWords = kTotalWords,
  };
  return profile;
}

}  // namespace

const core::CaptureProgram& Program() {
  static const core::CaptureProgram program{"peldrano", Profile(), SampleNotice};
  return program;
}

}  // namespace reentry
