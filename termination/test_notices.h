// Test support: CUSTAVEN's work-file records, diskette lines and listing lines
// written out from their layouts, for the tests to compare whole. Used only by
// the *_test.cpp files.
#pragma once

#include <string>
#include <string_view>

#include "platform/test_text.h"

namespace termination::test {

using platform::Pad;
using platform::Spaces;

struct Employer {
  std::string registration = "Z987654321", checkDigit = "6", name = "CONSTRUCCIONES RUIZ SA", guide = "27406";
};

// Record 1: registration, check digit, name (30), the guide's two parts, the
// count low byte first, 20 asterisks and 16 spaces, spaces to 157.
inline std::string HeaderRecord(int count, const Employer& e = {}) {
  return e.registration + e.checkDigit + Pad(e.name, 30) + e.guide + static_cast<char>(count & 0xFF) +
         static_cast<char>((count >> 8) & 0xFF) + std::string(20, '*') + Spaces(16) + Spaces(73);
}

// A notice: the number and digit, the names to 91, 15 reserved, the date at
// 107, 10 reserved, the worker key at 125, the cause at 135, 21 reserved. The
// reserved bytes are spaces unless `reserved` gives another filling.
struct Notice {
  std::string ssnAndDigit, paternal, maternal, given, date, workerKey;
  char cause = '1';
  char reserved = ' ';

  std::string Record() const {
    const std::string r15(15, reserved), r10(10, reserved), r21(21, reserved);
    return ssnAndDigit + Pad(paternal, 27) + Pad(maternal, 27) + Pad(given, 27) + r15 + date + r10 +
           Pad(workerKey, 10) + cause + r21;
  }
  // BAJAS02.DAT: the employer's registration and check digit, the notice's
  // number, digit and names, fifteen zeros, the date, five spaces, "02", the
  // guide, the worker key, the cause, eighteen spaces, "9", CR LF.
  std::string Line(const Employer& e = {}) const {
    return e.registration + e.checkDigit + ssnAndDigit + Pad(paternal, 27) + Pad(maternal, 27) + Pad(given, 27) +
           std::string(15, '0') + date + Spaces(5) + "02" + e.guide + Pad(workerKey, 10) + cause + Spaces(18) +
           "9\r\n";
  }
  // The listing's detail line: sequence (4), five spaces, number, five, digit,
  // five, full name (50), eight, cause, six, date, five, worker key, CR LF.
  std::string Detail(std::string_view sequence4, std::string_view fullName) const {
    return std::string(sequence4) + Spaces(5) + ssnAndDigit.substr(0, 10) + Spaces(5) + ssnAndDigit.substr(10, 1) +
           Spaces(5) + Pad(fullName, 50) + Spaces(8) + cause + Spaces(6) + date + Spaces(5) + Pad(workerKey, 10) +
           "\r\n";
  }
};

// 13 asterisks, the count at 57-62, the guide at 134-138, "9" at 168, CR LF.
inline std::string SummaryLine(std::string_view count6, std::string_view guide = "27406") {
  return std::string(13, '*') + Spaces(43) + std::string(count6) + Spaces(71) + std::string(guide) + Spaces(29) +
         "9\r\n";
}

// The page header's nine lines, CR LF each (without the form feed before a
// page after the first).
inline std::string PageHeader(std::string_view page3, const Employer& e = {}, std::string_view date = "28-01-1996") {
  return "BAJA              COMUNICACION DE BAJAS DE ASEGURADOS EN VALDORIQUENTAMASPIROL" + Spaces(6) +
         std::string(date) + "\r\n" + "\r\n" + "NOMBRE DE LA EMPRESA :  " + Pad(e.name, 30) + "\r\n" +
         // registration (columns 1-35), guide (36-74), page (75-95)
         "REGISTRO PATRONAL : " + e.registration + Spaces(5) + Spaces(11) + "NUMERO DE GUIA : " + e.guide.substr(0, 2) +
         "-" + e.guide.substr(2, 3) + Spaces(5) + Spaces(9) + "HOJA No.:" + std::string(page3) + "\r\n" + "\r\n" +
         "\r\n" + "NUM.     NUMERO DE      D     " + Spaces(56) + "CAUSA      FECHA      CLAVE DEL\r\n" +
         "SEC.     SEG.SOCIAL     V        " +
         "NOMBRE DEL ASEGURADO                                DE BAJA     MOVTO.     TRABAJADOR\r\n" +
         "----     ----------     -     " + std::string(50, '-') + Spaces(5) + "------    --------     ----------\r\n";
}

inline std::string TotalLines(std::string_view count6) {
  return "\r\nNUMERO TOTAL DE REGISTROS ===> " + std::string(count6) + "\r\n\f";
}

}  // namespace termination::test
