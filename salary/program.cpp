#include "salary/program.h"

#include "platform/cp437.h"
#include "salary/notice_screen.h"
#include "salary/record.h"
#include "salary/report.h"

namespace salary {
namespace {

// The reserved bytes stay spaces.
core::Record SampleNotice(int n) {
  const std::string digit = std::to_string(n % 10);
  core::Record r = core::SampleIdentifiedNotice(n);
  r.Set(field::kSalary, "00850" + digit);
  r.Set(field::kZeros, "000000");
  r.Set(field::kWorkerType, "2");
  r.Set(field::kSalaryType, "1");
  r.Set(field::kReducedWeek, std::to_string(n % 7));
  r.Set(field::kMovementDate, "2" + digit + "011996");
  r.Set(field::kWorkerKey, "S" + std::to_string(n));
  r.Set(field::kPopulationKey, core::SamplePopulationKey(n));
  return r;
}

const core::ProgramProfile& Profile() {
  using platform::Cp437;
  // TORVELIS fills the header's empty frames with the placeholder (byte 176).
  const auto frame = [](int cells) { return ":[ " + std::string(static_cast<size_t>(cells), '\xB0') + " ]"; };
  static const core::ProgramProfile profile = {
      .shortName = "TORVELIS",
      .noticeTitle = {1, 25, "AVISO DE MODIFICACION DE SALARIO"},
      .deletionTitle = {1, 27, "AVISOS DE MODIFICACION DE SALARIO"},
      .workFile = "MOV.RAN",
      .rebuildFile = "SALNVO.RAN",
      .disketteFile = "SALARIOS",
      .headerFiller = std::string(33, '*') + std::string(3, ' '),
      .noticeScreen = &kNoticeScreen,
      .noticeDateHint = {18, 7, Cp437(" Fecha de modificación de salario en la forma (DDMMAAAA) Dia Mes Año ")},
      .headerRegistrationFrame = {7, 38, frame(10)},
      .headerCheckDigitFrame = {8, 38, frame(1)},
      .headerNameFrame = {9, 38, frame(30)},
      .headerRetyping = {.blanksFields = true},
      .headerCorrectionQuestion = {.text = {12, 9, "DESEA CORREGIR DATOS ? (S/N) :[ ]"}},
      .secondHeaderQuestionUsesPositionalEntry = true,
      .commonDateQuestion = {.text = {14, 15, "LA MISMA FECHA ? [S/N] :[ ]"}},
      .commonDateEntry = {.text = {15, 38, frame(8)}, .beep = true},
      .headerDateHint = {17, 7, Cp437(" Fecha de Modificacion del Salario en la forma (DDMMAAAA) Dia Mes Año ")},
      .commonDateConfirmation = {.text = {16, 15, "FECHA CORRECTA ? [S/N] :[ ]"}, .beep = true},
      .correctionTitle = {3, 25, "       ( 13 ).- CORRECION   "},
      .correctionDeletedLine = {14, 20, "YA FUE DADO DE BAJA"},
      .correctionStatusLabel = {23, 42, "NO. DE REGISTRO A CORREGIR :"},
      .noticeConfirmation = {.text = {17, 19, "DATOS CORRECTOS ? [S/N] :[ ]"}, .clears = true},
      .dataNumberQuestion = {.text = {17, 17, "NUMERO DE DATO A CORREGIR : (  )"}, .beep = true},
      .dataNumberHint = {18, 11, " ANOTAR : Numero de dato de 1 a 12  ( 0 PARA NO CORREGIR ). "},
      .deletionOptionTitle = {2, 25, "OPCION 1: CAPTURA DE INFORMACION  "},
      .deletionSubtitle = {3, 25, "( 14 ).-  ELIMINACION DE REGISTROS"},
      .deletionDeletedLine = {14, 20, "YA FUE DADO DE BAJA"},
      .disketteTexts = core::NamedDisketteTexts("MODIFICACIONES DE SALARIO", "SALARIOS"),
      .termination = {.name = "TORVELIS",
                      .title = "AVISO DE MODIFICACION DE SALARIO",
                      .versionLine = "Programa: TORVELIS       Version: ENERO/96",
                      .beepAtEnd = true},
      .noticeLine = kNoticeLine,
      .rebuildCopy = kRebuildCopy,
      .deletionMark = kDeletionMark,
      .pageHeader = kPageHeader,
      .detail = kDetail,
      .totalWords = kTotalWords,
  };
  return profile;
}

}  // namespace

const core::CaptureProgram& Program() {
  static const core::CaptureProgram program{"torvelis", Profile(), SampleNotice};
  return program;
}

}  // namespace salary
