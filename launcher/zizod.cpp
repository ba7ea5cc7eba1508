#include "launcher/zizod.h"

#include <string>

#include "launcher/launcher.h"
#include "platform/system_texts.h"

namespace launcher {
namespace {

struct Note {
  int row;
  int column;
  const char* text;
  bool highlighted;
};

constexpr Note kNotes[] = {
    {3, 22, " COMO MOVERSE EN LOS PROGRAMAS ", true},
    {4, 6, "Anote el numero de la opcion y oprima <ENTER>. La opcion 9 de cada", false},
    {5, 6, "programa regresa a VELTRAM; la opcion 5 de VELTRAM termina el sistema.", false},
    {6, 6, "Las preguntas (S/N) se contestan con S o N, en mayusculas o minusculas.", false},
    {8, 22, " TECLAS DE LOS CAMPOS DE CAPTURA ", true},
    {9, 6, "Flechas o Ctrl+S / Ctrl+D : mover el cursor   Inicio / Fin : extremos", false},
    {10, 6, "Ins o Ctrl+V : insertar o sobreescribir     Supr o Ctrl+G : borrar", false},
    {11, 6, "Retroceso : borra a la izquierda    <ESC> : empieza de nuevo un numero", false},
    {12, 6, "La primera letra que anote reemplaza el contenido anterior del campo.", false},
    {13, 6, "Cursor delgado: insertando; cursor de bloque: sobreescribiendo.", false},
    {15, 22, " DRIVE A E IMPRESORA ", true},
    // Rows 16 to 19 are the system's own: its defaults and destinations.
    {20, 6, "El trabajo capturado se guarda en la carpeta en que se inicia VELTRAM.", false},
};

}  // namespace

int RunHelp(platform::Machine& machine, console::Console& con) {
  con.Normal();
  con.Clear();
  console::WriteAt(con, 1, 6, "ZIZOD");
  console::WriteAt(con, 1, 25, "INFORMACION OPERATIVA");
  for (const Note& note : kNotes) {
    if (note.highlighted)
      console::ShowMessageInline(con, note.row, note.column, note.text);
    else
      console::WriteAt(con, note.row, note.column, note.text);
  }
  int row = 16;
  for (const char* note : platform::HostDeviceNotes()) console::WriteAt(con, row++, 6, note);
  console::ShowMessageInline(con, 23, 17, " Oprima cualquier tecla para regresar a VELTRAM ");
  DrawFrame(con, 2, 3, 21, 78);
  console::WaitAnyKey(con);
  int code = machine.programs.Start("VELTRAM");
  console::ClearRow(con, 23);
  console::ShowMessageInline(con, 23, 15, "NO SE PUDO INICIAR VELTRAM (CODIGO " + std::to_string(code) + ")");
  console::WaitAnyKey(con);
  return 1;
}

}  // namespace launcher
