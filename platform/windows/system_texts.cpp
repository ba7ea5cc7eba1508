#include "platform/system_texts.h"

namespace platform {

std::string HostHelp(const std::string&) {
  return "Se inicia sin argumentos, en una ventana de consola de al menos 80 columnas\n"
         "y 25 filas. Los archivos de trabajo quedan en la carpeta desde la que se\n"
         "inicia.\n"
         "\n"
         "Ajustes (valores de HKEY_CURRENT_USER\\Software\\CapturaAvisos, que el\n"
         "instalador escribe; una variable de entorno del mismo nombre los reemplaza):\n"
         "  DRIVE_A  unidad o carpeta que hace de unidad A (E: es la raíz de una\n"
         "           memoria USB); sin él, A:\\ si existe, si no la única unidad\n"
         "           extraíble con un medio puesto\n"
         "  LPT1     destino de la impresora: lp:NOMBRE (una impresora instalada en\n"
         "           Windows), lp: o vacío (la impresora predeterminada) o un archivo;\n"
         "           sin él, el archivo IMPRESORA.PRN en la carpeta actual. Un archivo\n"
         "           .pdf no se acepta: para un PDF, use lp: con la impresora de PDF\n"
         "           de Windows\n"
         "  LPT1_WAIT  segundos de espera de la impresora sin avanzar\n"
         "  TODAY    (solo variable de entorno) fija la fecha del día como DDMMAAAA\n"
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
      "El Drive A es el que indica DRIVE_A (si no, A: o la memoria USB).",
      "Retire la memoria del Drive A solo cuando la pantalla lo indique.",
      "La impresora es la que indica LPT1: lp:NOMBRE, o lp: la predeterminada",
      "de Windows; sin LPT1, el archivo IMPRESORA.PRN de la carpeta.",
  };
  return kNotes;
}

}  // namespace platform
