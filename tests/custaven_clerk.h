// CUSTAVEN at the clerk's desk: its own steps on top of the clerk's menus,
// a header with one date for every notice, and a termination notice typed by
// name.
#pragma once

#include <string>
#include <string_view>

#include "tests/peldrano_clerk.h"

namespace harness {

// One termination notice as typed; the date comes from the common date.
struct TypedTermination {
  std::string socialSecurity, checkDigit, paternal, maternal, given, cause, workerKey;
};

// CUSTAVEN's own steps on top of the clerk's menus.
class TerminationClerk : public Clerk {
 public:
  using Clerk::Clerk;

  bool VeltramStartsCustaven() {
    return Sees(20, 22, "5) SALIDA DEL SISTEMA") && Enter(14, 50, "4") &&
           Sees(1, 6, "BAJA") && Sees(1, 27, "AVISOS DE BAJA DEL ASEGURADO") && AtMainMenu();
  }
  // A new capture's header, confirmed, with 26011996 as every notice's date.
  bool TypesHeaderWithCommonDate(const TypedEmployer& e) {
    return Sees(4, 25, " DATOS GENERALES DE LA EMPRESA: ") && Enter(7, 41, e.registration) &&
           Enter(8, 41, e.checkDigit) && Enter(9, 41, e.name) &&
           Sees(17, 17, " Anote el numero de guia proporcionado por el ZEVO, <ENTER> ") &&
           Enter(10, 41, e.guideKeys) && Sees(11, 14, "DATOS CORRECTOS ? [S/N] :[ ]") && Answer(11, 40, "S") &&
           Sees(14, 15, "LA MISMA FECHA ? [S/N] :[ ]") && Answer(14, 40, "S") &&
           Sees(17, 10, " Fecha de Baja del Asegurado en la forma (DDMMAAAA) Dia Mes Año ") &&
           Enter(15, 41, "26011996") && Sees(16, 15, "FECHA CORRECTA ? (S/N) :[ ]") && Enter(16, 40, "S");
  }
  bool TypesNotice(const TypedTermination& n) {
    return Sees(10, 43, ":[ 26011996 ]") && Sees(4, 43, ":[ ░░░░░░░░░░ ]") && Enter(4, 46, n.socialSecurity) &&
           Sees(5, 43, ":[ ░ ]") && Enter(5, 46, n.checkDigit) && Enter(6, 46, n.paternal) &&
           Enter(7, 46, n.maternal) && Enter(8, 46, n.given) &&
           Sees(18, 3, "CAUSAS:  (1) Termino de Contrato") && Enter(9, 46, n.cause) &&
           Sees(18, 17, "Anotar la clave correspondiente al trabajador") && Enter(11, 46, n.workerKey) &&
           Sees(16, 19, "DATOS CORRECTOS ? [S/N] :[ ]") && Answer(16, 45, "S");
  }
  bool LeavesNotices() { return Sees(4, 43, ":[ ░░░░░░░░░░ ]") && Enter(4, 46, "0") && AtCaptureMenu(); }
  bool DeletesNotice(std::string_view number, std::string_view socialSecurity) {
    return CaptureMenu("14") && Sees(3, 25, "( 14 ).-   ELIMINACION DE REGISTROS") && Enter(4, 67, number) &&
           Sees(6, 43, ": (" + std::string(socialSecurity) + ")") &&
           Sees(16, 19, "ELIMINAS ESTE REGISTRO ? (S/N) : ( )") && Enter(16, 53, "S") &&
           Sees(4, 10, "ANOTAR EL NUMERO DE REGISTRO A ELIMINAR (de 1 a") && Enter(4, 67, "9999") &&
           AtCaptureMenu();
  }
};

}  // namespace harness
