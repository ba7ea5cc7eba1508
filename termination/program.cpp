#include "termination/program.h"

#include "platform/cp437.h"
#include "termination/notice_screen.h"
#include "termination/record.h"
#include "termination/report.h"

namespace termination {
namespace {

// The cause runs through 1 to 6; the reserved bytes stay spaces.
core::Record SampleNotice(int n) {
  const std::string digit = std::to_string(n % 10);
  core::Record r = core::SampleIdentifiedNotice(n);
  r.Set(field::kMovementDate, "1" + digit + "011996");
  r.Set(field::kWorkerKey, "K" + std::to_string(n));
  r.Set(field::kCause, std::to_string(1 + (n - 1) % 6));
  return r;
}

const core::ProgramProfile& Profile() {
  using platform::Cp437;
  static const std::string kDateHint = Cp437(" Fecha de Baja del Asegurado en la forma (DDMMAAAA) Dia Mes Año ");
  static const core::ProgramProfile profile = {
      .shortName = "BAJA",
      .noticeTitle = {1, 27, "AVISOS DE BAJA DEL ASEGURADO"},
      .deletionTitle = {1, 27, "AVISOS DE BAJA DEL ASEGURADO"},
      .workFile = "BAJA.RAN",
      .rebuildFile = "BAJANVO.RAN",
      .disketteFile = "BAJAS02.DAT",
      .headerFiller = std::string(20, '*') + std::string(16, ' '),
      .noticeScreen = &kNoticeScreen,
      .noticeDateHint = {16, 10, kDateHint},
      .leaveNoEmptyWorkFile = true,
      .beepOnReturnToLauncher = false,
      .guideNumberHint = {17, 17, " Anote el numero de guia proporcionado por el ZEVO, <ENTER> "},
      .headerConfirmation = {.text = {11, 14, "DATOS CORRECTOS ? [S/N] :[ ]"}, .beep = true},
      .headerRetyping = {.clearsConfirmation = false},
      .headerCorrectionQuestion = {.text = {12, 9, "DESEA CORREGIR DATOS ? (S/N) : ( )"}},
      .secondHeaderQuestionUsesPositionalEntry = true,
      .declinedHeaderCorrectionGoesToCommonDate = true,
      .commonDateEntry = {.text = {15, 38, ":[          ]"}},
      .headerDateHint = {17, 10, kDateHint},
      .correctionTitle = {3, 25, "      ( 13 ).- CORRECCION   "},
      .correctionReturnHint = {16, 16, " ANOTAR : 9999 para regresar al MENU DE OPCIONES "},
      .correctionDeletedLine = {14, 20, " YA FUE DADO DE BAJA"},
      .correctionStatusLabel = {23, 42, "NO. DE REGISTRO A CORREGIR :"},
      .noticeConfirmation = {.text = {16, 19, "DATOS CORRECTOS ? [S/N] :[ ]"}, .beep = true, .clears = true},
      .dataNumberQuestion = {.text = {16, 17, "NUMERO DE DATO A CORREGIR : ( )"}},
      .dataNumberHint = {17, 11, " ANOTAR : Numero de dato de 1 a 8   ( 0 PARA NO CORREGIR ). "},
      .dataNumberDigits = 1,
      .dataNumberAboveHighestAsksAgain = true,
      .deletionOptionTitle = {2, 25, "OPCION  1: CAPTURA DE INFORMACION  "},
      .deletionSubtitle = {3, 25, "( 14 ).-   ELIMINACION DE REGISTROS"},
      .deletionDeletedLine = {14, 20, " YA FUE DADO DE BAJA"},
      .disketteTexts =
          {.noNotices = {11, 13, " NO EXISTE INFORMACION CAPTURADA DE BAJAS DE ASEGURADOS "},
           .insertToWrite = {16, 4, " Coloque en el Drive A el Diskette para la obtencion del archivo BAJAS02.DAT"},
           .removeWritten = {19, 7, " Retire del Drive A el Diskette con el archivo BAJAS02.DAT ya obtenido "},
           .insertToList = {4, 11, " Coloque en el Drive A el Diskette con el archivo BAJAS02.DAT "},
           .noFile = {11, 20, " NO EXISTE ARCHIVO DE BAJAS DE ASEGURADOS "},
           .removeUnlisted = {13, 25, " Retire el Diskette del Drive A "},
           .writeScreenTitle = {1, 27, "AVISOS DE BAJAS DE ASEGURADO"},
           .noticeCountLine = {12, 14, "TRABAJADORES REGISTRADOS : #,###"},
           .foreignDiskette = {15, 6, "PRECAUCION : LOS DATOS DEL DISKETTE NO CORRESPONDEN A LA CAPTURA ACTUAL"},
           .foreignDisketteReturn = {17, 19, "OPRIMA CUALQUIER TECLA PARA REGRESAR AL MENU PRINCIPAL"}},
      .listOnlyDisketteOfCurrentCapture = true,
      .termination = {.name = "BAJA",
                      .title = "AVISOS DE BAJA DEL ASEGURADO",
                      .versionLine = "Programa: CUSTAVEN       Version: ENERO/96",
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
  static const core::CaptureProgram program{"custaven", Profile(), SampleNotice};
  return program;
}

}  // namespace termination
