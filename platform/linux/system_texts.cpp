#include "platform/system_texts.h"

namespace platform {

std::string HostHelp(const std::string& name) {
  return "Se inicia sin argumentos, en una terminal UTF-8 de al menos 80 columnas y 25\n"
         "filas. Los archivos de trabajo quedan en la carpeta desde la que se inicia.\n"
         "\n"
         "Variables de entorno:\n"
         "  DRIVE_A  carpeta que hace de unidad A (por omisión, A en la carpeta actual\n"
         "           o, sin ella, la única memoria USB que el escritorio tenga montada)\n"
         "  LPT1     destino de la impresora: un archivo, un .pdf, lp:COLA o lp-raw:COLA\n"
         "           (por omisión, el archivo LPT1.PRN en la carpeta actual)\n"
         "  TODAY    fija la fecha del día como DDMMAAAA (por omisión, el reloj)\n"
         "\n"
         "Estado de salida:\n"
         "  0        fin normal\n"
         "  1        no pudo iniciarse, no pudo iniciar otro programa del sistema, o\n"
         "           terminó en la pantalla de terminación anormal; el motivo, en una\n"
         "           línea de la salida de errores\n"
         "  2        argumento no válido\n"
         "  128+N    terminado por la señal N (143 por SIGTERM, 129 por SIGHUP)\n"
         "\n"
         "Más detalles: man " +
         name + "\n";
}

std::span<const char* const> HostDeviceNotes() {
  static constexpr const char* kNotes[] = {
      "El Drive A es la carpeta DRIVE_A; si no, la carpeta A o la memoria USB.",
      "Retire la memoria del Drive A solo cuando la pantalla lo indique.",
      "La impresora es el destino que indica LPT1 (si no, LPT1.PRN): un",
      "archivo, un archivo .pdf, o una cola de impresion como lp:COLA.",
  };
  return kNotes;
}

}  // namespace platform
