// Everything by which the three capture programs differ inside the core: names,
// titles, file names, filler, texts that move or change wording, small switches
// named after the behaviour, and the four hooks. The core never asks which
// program it is running.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "recovery/recovery.h"

namespace core {

struct CaptureSession;

// A text the programs place or word differently.
struct PlacedText {
  int row = 0;
  int column = 0;
  std::string text;
};

// What the core asks of the program's notice screen.
enum class NoticeScreenUse {
  kDrawLabels,        // labels (and the common date, when set) on a cleared screen
  kShowStored,        // the stored notice in session.notice, shown in its frames
  kCaptureAll,        // every field in order into session.notice
  kCorrectOne,        // the field(s) of session.correcting typed again
  kShowDataNumbers,   // the "( n)" marks beside the field rows
};

// The page lines of a listing; each returns the line without its CR LF.
struct ReportInputs {
  int page = 0;
  std::string employerName;      // 30, from the work file
  std::string registration;      // 10, from the diskette file
  std::string checkDigit;        // 1, from the work file
  std::string guideFirst;        // 2, from the diskette file
  std::string guideSecond;       // 3, from the diskette file
  std::string screenDate;        // DD-MM-AAAA
};

struct ProgramHooks {
  // Returns false when the operator abandoned the notice (a "0" social security
  // number), true otherwise.
  bool (*noticeScreen)(CaptureSession& session, NoticeScreenUse use) = nullptr;
  // The 168-character notice line (without CR LF) and the summary line.
  std::string (*disketteLine)(const EmployerHeader& header, const Record& notice) = nullptr;
  std::string (*summaryLine)(const EmployerHeader& header, int count) = nullptr;
  void (*rebuildCopy)(const Record& from, Record& to) = nullptr;
  // Blanks what the program's deletion mark blanks.
  void (*markDeleted)(Record& notice) = nullptr;
  // Listing lines: the page header's lines, one detail line, the total line.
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
  int highestDataNumber = 0;
  // Start-up: a work file without records is removed again, leaving none behind.
  bool removeEmptyWorkFileAtStartup = false;
  // Main menu answer 9 beeps before starting the launcher.
  bool beepOnReturnToLauncher = true;
  recovery::TerminationTexts termination;
  ProgramHooks hooks;
};

}  // namespace core
