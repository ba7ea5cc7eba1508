// Everything by which the three capture programs differ inside the core: names,
// titles, file names, filler, texts that move or change wording, small switches
// named after the behaviour, the notice screen and the lines as tables. The
// core never asks which program it is running.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/checked_table.h"
#include "core/listing.h"
#include "core/notice_lines.h"
#include "core/records.h"
#include "recovery/recovery.h"

namespace core {

struct CaptureSession;
struct NoticeScreen;  // core/notice_screen.h

// A text the programs place or word differently.
struct PlacedText {
  int row = 0;
  int column = 0;
  std::string text;
};

// A question or frame the operator answers, seen whole: its text where it
// stands, a beep as it is asked, and the message rows (18 to 21) cleared
// before it.
struct Prompt {
  PlacedText text;
  bool beep = false;
  bool clears = false;
};

// What goes before the employer header's fields are typed again: the old
// "DATOS CORRECTOS" line, and the fields' frames (rows 7 to 10 from column 38).
struct HeaderRetyping {
  bool clearsConfirmation = true;
  bool blanksFields = false;
};

// Options 2 and 3 name the program's file and notices in these texts.
struct DisketteTexts {
  PlacedText noNotices;       // option 2, bright, when the work file holds no header
  PlacedText insertToWrite;   // option 2, bright, before the file is written
  PlacedText removeWritten;   // option 2, bright, once the file is complete
  PlacedText insertToList;    // option 3, bright, the first prompt
  PlacedText noFile;          // option 3, bright, when there is no usable file
  PlacedText removeUnlisted;  // option 3, normal colour, below noFile
  // Option 2's row 1 in place of the notice-kind title; an empty text keeps the
  // notice-kind title there.
  PlacedText writeScreenTitle;
  // Option 2, normal colour, below the header data: a "#,###" template that
  // NoticeCount (deleted notices included) is printed through; empty: no line.
  PlacedText noticeCountLine;
  // Option 3, bright, when the diskette is not the current capture's (see
  // listOnlyDisketteOfCurrentCapture).
  PlacedText foreignDiskette;
  PlacedText foreignDisketteReturn;
};

// The texts of options 2 and 3 in the wording that names the program's notices
// ("MOVIMIENTOS DE REINGRESO") and its diskette file ("REINGRES"), at the places
// the two screens give them.
inline DisketteTexts NamedDisketteTexts(std::string_view notices, std::string_view file) {
  const std::string n(notices), f(file);
  return {.noNotices = {11, 11, "NO EXISTE INFORMACION CAPTURADA DE " + n},
          .insertToWrite = {16, 5, "Coloque en el Drive A el Diskette para la obtencion del archivo " + f},
          .removeWritten = {19, 8, "Retire del Drive A el Diskette con el archivo " + f + " ya obtenido"},
          .insertToList = {4, 12, "Coloque en el Drive A el Diskette con el  archivo " + f},
          .noFile = {11, 18, "NO EXISTE ARCHIVO DE " + n},
          .removeUnlisted = {13, 26, "Retire el Diskette del Drive A"}};
}

// For a test's program whose lines show what the core handed them rather than
// a real layout: each one set stands in for the line its tables would make.
struct LineOverrides {
  std::string (*disketteLine)(const EmployerHeader& header, const Record& notice) = nullptr;
  std::vector<std::string> (*pageHeader)(const ReportInputs& inputs) = nullptr;
  std::string (*detailLine)(int sequence, std::string_view disketteLine) = nullptr;
  std::string (*totalLine)(std::string_view count) = nullptr;
};

struct ProgramProfile {
  std::string shortName;          // row 1, column 6
  PlacedText noticeTitle;         // row 1 of every screen but the deletion screen
  PlacedText deletionTitle;       // row 1 of the deletion screen
  std::string workFile;           // on the current directory
  std::string rebuildFile;
  std::string disketteFile;       // on drive A, without the "A:"
  std::string headerFiller;       // 36 bytes at offset 48 of the header
  // The notice screen's fields, walked by the core; its highest DataNumber is
  // the highest of its table.
  const NoticeScreen* noticeScreen = nullptr;
  int HighestDataNumber() const;
  // The hint of the notice screen's movement date, which names the notice kind.
  PlacedText noticeDateHint;
  // A work file without records is not left behind: it stays while the
  // program runs (it is what keeps a second program out) and is removed when
  // the program leaves for the launcher, if it is still empty and still its own.
  bool leaveNoEmptyWorkFile = false;
  // Main menu answer 9 beeps before starting the launcher.
  bool beepOnReturnToLauncher = true;

  // Employer header screen. The defaults are the wording most programs share;
  // a program sets only what it shows differently.
  PlacedText headerRegistrationFrame{7, 38, ":[            ]"};
  PlacedText headerCheckDigitFrame{8, 38, ":[   ]"};
  PlacedText headerNameFrame{9, 38, ":[                                ]"};
  PlacedText guideNumberHint{17, 11, " Anote el numero de Guia proporcionado por el ZEVO, <ENTER> "};
  Prompt headerConfirmation{.text = {11, 14, "DATOS CORRECTOS ? [S/N] :[ ]"}};
  HeaderRetyping headerRetyping;
  // Asked after "N" to a stored header's confirmation.
  Prompt headerCorrectionQuestion{.text = {12, 9, "DESEA CORREGIR DATOS ? [S/N] :[ ]"}};
  bool secondHeaderQuestionUsesPositionalEntry = false;
  // "N" to the correction question keeps the stored header and goes on to the
  // common date, instead of showing the stored header for confirmation again.
  bool declinedHeaderCorrectionGoesToCommonDate = false;

  // The common movement date question that ends the header screen: whether
  // all notices share one date, the date typed in its frame, its confirmation.
  Prompt commonDateQuestion{.text = {14, 15, "LA MISMA FECHA ? [S/N] :[ ]"}, .beep = true};
  Prompt commonDateEntry{.text = {15, 38, ":[          ]"}, .beep = true};
  PlacedText headerDateHint;  // the program's notice kind names the date
  Prompt commonDateConfirmation{.text = {16, 15, "FECHA CORRECTA ? (S/N) :[ ]"}, .beep = true};

  // Option 13's choice of a notice on the capture screen.
  PlacedText correctionTitle{3, 25, "       ( 13 ).- CORRECCION   "};
  PlacedText correctionReturnHint{17, 16, " ANOTAR : 9999 para regresar al MENU DE OPCIONES "};
  // Where the line "EL REGISTRO NO. n " + text refusing a deleted notice stands.
  PlacedText correctionDeletedLine{14, 20, " YA FUE DADO DE BAJA"};
  PlacedText correctionStatusLabel{23, 42, "NO. DE REGISTROS A CORREGIR :"};

  // Confirmation of a notice and correction by DataNumber. The question's hint
  // stands on the row below the question.
  Prompt noticeConfirmation{.text = {18, 19, "DATOS CORRECTOS ? [S/N] :[ ]"}};
  Prompt dataNumberQuestion{.text = {18, 17, "NUMERO DE DATO A CORREGIR : (  )"}, .beep = true};
  PlacedText dataNumberHint;  // names the highest DataNumber
  int dataNumberDigits = 2;   // digits typed, and the width of the "( n)" marks
  // A number above the highest DataNumber is asked again instead of storing.
  bool dataNumberAboveHighestAsksAgain = false;

  // Deletion screen.
  PlacedText deletionOptionTitle{2, 27, "OPCION 1:CAPTURA DE INFORMACION  "};
  PlacedText deletionSubtitle{3, 27, "( 14 ).- ELIMINACION DE REGISTROS"};
  PlacedText deletionDeletedLine{14, 22, "YA FUE DADO DE BAJA"};  // as correctionDeletedLine

  DisketteTexts disketteTexts;
  // Option 3 lists a diskette only when its first line carries the registration
  // number and the guide number's first part of the work file's header; any
  // other diskette, or a work file without a header, is refused before printing.
  bool listOnlyDisketteOfCurrentCapture = false;

  recovery::TerminationTexts termination;

  // What the notices become, as tables the core walks: the 168-character line
  // of the diskette file (the summary line after them is the core's, the same
  // in every program), the spans the rebuild copies (none: the whole record)
  // and those the deletion mark blanks.
  Checked<std::span<const LinePiece>> noticeLine;
  Checked<std::span<const RecordSpan>> rebuildCopy;
  Checked<std::span<const RecordSpan>> deletionMark;
  // The listing: its page header, its detail line, the words before the total.
  PageHeaderLayout pageHeader;
  Checked<DetailLayout> detail;
  std::string_view totalWords;
  LineOverrides overrides;

  // The lines and marks made from the tables above.
  std::string DisketteLine(const EmployerHeader& header, const Record& notice) const;
  void RebuildCopy(const Record& from, Record& to) const;
  void MarkDeleted(Record& notice) const;
  std::vector<std::string> PageHeader(const ReportInputs& inputs) const;
  std::string DetailLine(int sequence, std::string_view disketteLine) const;
  std::string TotalLine(std::string_view count) const;
};

// A capture program as the system lists it: the name its executable is
// started by, its profile, and a maker of notices of its record layout for
// the crash stories, the fuzz targets and the benchmark. Notice n differs from
// notice m in every byte the rebuild copies that a number can change, and the
// bytes the rebuild leaves out are spaces.
struct CaptureProgram {
  std::string_view name;  // lower case: "peldrano"
  const ProgramProfile& profile;
  Record (*sampleNotice)(int n) = nullptr;
};

}  // namespace core
