#include "platform/system_texts.h"

namespace platform {

std::string HostHelp(const std::string&) {
  return "Se inicia sin argumentos, en una ventana de consola de al menos 80 columnas\n"
         "y 25 filas. Los archivos de trabajo quedan en la carpeta desde la que se\n"
         "inicia.\n"
         "\n"
         "Variables de entorno:\n"
         "  DRIVE_A  unidad o carpeta que hace de unidad A (por omisión, A:\\; E: es\n"
         "           la raíz de una memoria USB en la unidad E)\n"
         "  LPT1     destino de la impresora: un archivo, lp:NOMBRE (una impresora\n"
         "           instalada en Windows) o lp: (la impresora predeterminada); por\n"
         "           omisión, el archivo IMPRESORA.PRN en la carpeta actual. Un\n"
         "           archivo .pdf no se acepta: para un PDF, use lp: con la impresora\n"
         "           de PDF de Windows\n"
         "  TODAY    fija la fecha del día como DDMMAAAA (por omisión, el reloj)\n"
         "\n"
         "Estado de salida:\n"
         "  0        fin normal\n"
         "  1        no pudo iniciarse, no pudo iniciar otro programa del sistema, o\n"
         "           terminó en la pantalla de terminación anormal; el motivo, en una\n"
         "           línea de la salida de errores\n"
         "  2        argumento no válido\n"
         "  0xC000013A  terminado al cerrar la ventana, con Ctrl+Inter, al cerrar la\n"
         "           sesión o al apagar el equipo\n"
         "\n"
         "Más detalles: LEAME.TXT, junto a los programas\n";
}

std::span<const char* const> HostDeviceNotes() {
  static constexpr const char* kNotes[] = {
      "El Drive A es la unidad que indica DRIVE_A (si no, A:).",
      "Retire la memoria del Drive A solo cuando la pantalla lo indique.",
      "La impresora es la que indica LPT1: lp:NOMBRE, o lp: la predeterminada",
      "de Windows; si no, el archivo IMPRESORA.PRN de la carpeta de trabajo.",
  };
  return kNotes;
}

}  // namespace platform
