// A payroll clerk at one of the capture programs: waits for each screen, field
// or question to be where the operator sees it (the text in place and the
// cursor in the field), then types the answer a key at a time. Every step says
// what it waited for and shows the screen when it did not come, and a failed
// step stops the steps after it, so a broken screen ends a run quickly. What
// differs between the programs (their launcher option, the rows of their
// notice screen, where they confirm a notice) is a NoticeDesk.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/test_folder.h"
#include "tests/pty_terminal.h"

namespace harness {

// The employer of every run: registration 1234567890 has check digit 3.
struct TypedEmployer {
  std::string registration = "1234567890", checkDigit = "3";
  std::string name = "Constructora Peña, S.A.";  // stored upper-cased, Ñ as &
  std::string guideKeys = "12405";                // the dash comes by itself
};

using platform::FileBytes;

// A field of a notice screen: the frame the operator sees at column 43 of its
// row while the field waits for its value at column 46.
struct DeskField {
  int row;
  std::string frame;
};

struct NoticeDesk {
  std::string launcherOption;       // VELTRAM's digit for the program
  std::vector<DeskField> fields;    // in capture order
  int confirmationRow = 18;         // "DATOS CORRECTOS" at column 19
  int deletionSubtitleColumn = 27;  // the deletion screen's row 3
  std::string deletionSubtitle = "( 14 ).- ELIMINACION DE REGISTROS";
};

class NoticeClerk {
 public:
  NoticeClerk(PtyTerminal& t, NoticeDesk desk) : t_(t), desk_(std::move(desk)) {}

  // Waits until `text` stands at (row, column); false, with the screen, if not.
  bool Sees(int row, int column, std::string_view text) {
    if (t_.WaitForText(row, column, text)) return true;
    ADD_FAILURE() << "waited for \"" << text << "\" at " << row << "," << column << t_.Dump();
    return false;
  }
  // Waits until the program reads a key with the cursor at (row, column).
  bool Awaits(int row, int column) {
    if (t_.WaitFor([&] { return t_.CursorRow() == row && t_.CursorColumn() == column && t_.CursorVisible(); }))
      return true;
    ADD_FAILURE() << "waited for the cursor at " << row << "," << column << t_.Dump();
    return false;
  }
  // Types `keys` then Enter into the field that reads at (row, column).
  bool Enter(int row, int column, std::string_view keys) {
    if (!Awaits(row, column)) return false;
    t_.TypeText(keys);
    t_.Type(kEnter);
    return true;
  }
  // A single key for a question that takes it without Enter.
  bool Answer(int row, int column, std::string_view key) {
    if (!Awaits(row, column)) return false;
    t_.TypeText(key);
    return true;
  }

  bool VeltramStartsTheProgram() {
    return Sees(20, 22, "5) SALIDA DEL SISTEMA") && Enter(14, 50, desk_.launcherOption) && AtMainMenu();
  }
  bool AtMainMenu() {
    return Sees(5, 27, " MENU PRINCIPAL DE OPCIONES ") && Sees(20, 22, "SELECCIONE LA OPCION DESEADA (n) : ( )") &&
           Awaits(20, 58);
  }
  bool MainMenu(std::string_view option) { return AtMainMenu() && Enter(20, 58, option); }
  bool AtCaptureMenu() {
    return Sees(5, 26, " MENU DE OPCIONES EN CAPTURA: ") &&
           Sees(18, 21, "SELECCIONE LA OPCION DESEADA (nn) : (  )") && Awaits(18, 58);
  }
  // A capture-menu option, confirmed with S.
  bool CaptureMenu(std::string_view option) {
    if (!AtCaptureMenu() || !Enter(18, 58, option)) return false;
    if (option == "19") return true;
    return Sees(20, 20, "CONFIRMA OPCION SELECCIONADA ? (S/N) : ( )") && Enter(20, 60, "S");
  }

  // The employer header of a new capture, confirmed, without a common date.
  bool TypesHeader(const TypedEmployer& e = {}) {
    return Sees(4, 25, " DATOS GENERALES DE LA EMPRESA: ") &&
           Sees(17, 3, " ANOTAR :  Registro Patronal asignado por el ZEVO , 0 para MENU DE OPCIONES ") &&
           Enter(7, 41, e.registration) && Sees(17, 18, " Capture el Digito Verificador. ") &&
           Enter(8, 41, e.checkDigit) && Sees(17, 16, " Nombre de la Empresa o Patron  (& en lugar de Ñ) ") &&
           Enter(9, 41, e.name) && Sees(10, 38, ":[ ░░-░░░ ]") && Enter(10, 41, e.guideKeys) &&
           Sees(11, 14, "DATOS CORRECTOS ? [S/N] :[ ]") && Answer(11, 40, "S") &&
           Sees(13, 14, "TODOS LOS AVISOS TIENEN") && Sees(14, 15, "LA MISMA FECHA ? [S/N] :[ ]") &&
           Answer(14, 40, "N");
  }

  // The fields of a notice in capture order, each typed once its frame is up,
  // without confirming: one value a field of the desk.
  bool TypesFields(const std::vector<std::string>& values) {
    if (values.size() != desk_.fields.size()) {
      ADD_FAILURE() << values.size() << " values for " << desk_.fields.size() << " fields";
      return false;
    }
    for (size_t i = 0; i < values.size(); ++i)
      if (!Field(desk_.fields[i].row, desk_.fields[i].frame, values[i])) return false;
    return true;
  }
  bool ConfirmsNotice() {
    return Sees(desk_.confirmationRow, 19, "DATOS CORRECTOS ? [S/N] :[ ]") && Answer(desk_.confirmationRow, 45, "S");
  }
  bool TypesNotice(const std::vector<std::string>& values) { return TypesFields(values) && ConfirmsNotice(); }
  // 0 for the next social security number: back to the capture menu.
  bool LeavesNotices() { return Field(desk_.fields[0].row, desk_.fields[0].frame, "0") && AtCaptureMenu(); }

  // Option 14 for notice `number` of `count`, answered S, then 9999.
  bool DeletesNotice(std::string_view number, std::string_view count, std::string_view socialSecurity) {
    return CaptureMenu("14") && Sees(3, desk_.deletionSubtitleColumn, desk_.deletionSubtitle) &&
           Sees(4, 10, "ANOTAR EL NUMERO DE REGISTRO A ELIMINAR (de 1 a") && Sees(4, 58, count) &&
           Enter(4, 67, number) && Sees(6, 43, ": (" + std::string(socialSecurity) + ")") &&
           Sees(16, 19, "ELIMINAS ESTE REGISTRO ? (S/N) : ( )") && Enter(16, 53, "S") &&
           Sees(4, 10, "ANOTAR EL NUMERO DE REGISTRO A ELIMINAR (de 1 a") && Enter(4, 67, "9999") &&
           AtCaptureMenu();
  }

 private:
  bool Field(int row, std::string_view frame, std::string_view keys) {
    return Sees(row, 43, frame) && Enter(row, 46, keys);
  }

  PtyTerminal& t_;
  NoticeDesk desk_;
};

}  // namespace harness
