#include "core/file_commands.h"

#include <array>
#include <set>
#include <stdexcept>
#include <string_view>

#include "console/console.h"
#include "core/csv_table.h"
#include "core/diskette_check.h"
#include "core/notice_columns.h"
#include "core/notice_import.h"
#include "core/notice_reader.h"
#include "core/notice_screen.h"
#include "core/work_file.h"
#include "platform/cp437.h"
#include "platform/device_codes.h"
#include "platform/no_printer.h"
#include "platform/today.h"
#include "recovery/recovery.h"

namespace core {
namespace {

using platform::Place;

constexpr int kDone = 0, kRefused = 1, kBadArgument = 2;
// A table of 32,767 rows of every column at its widest is far below this.
constexpr int64_t kMostTableBytes = 64LL * 1024 * 1024;
constexpr size_t kRefusalsShown = 20;

// The machine a work-file write runs on without a screen: the error handler
// draws on a screen nobody sees, and the moment it would wait for the
// operator (to mend a disk, or on the abnormal-termination screen) the write
// stops with the handler's own line, which the command reports.
struct Unattended : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class HiddenScreen : public platform::Screen {
 public:
  void PutCell(int row, int column, uint8_t byte, uint8_t) override {
    if (row >= 1 && row <= platform::kRows && column >= 1 && column <= 80)
      cells_[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] = static_cast<char>(byte);
  }
  void PlaceCursor(int, int) override {}
  void ShapeCursor(platform::CursorShape) override {}
  void Bell() override {}
  void Flush() override {}
  // What the error handler wrote, its rows joined.
  std::string Said() const {
    std::string said;
    for (const auto& row : cells_) {
      std::string text(row.data(), row.size());
      size_t end = text.find_last_not_of(" ");
      if (end == std::string::npos) continue;
      size_t begin = text.find_first_not_of(" ");
      said += (said.empty() ? "" : " / ") + text.substr(begin, end - begin + 1);
    }
    return ReportText(said);
  }
  void Clear() {
    for (auto& row : cells_) row.fill(' ');
  }

 private:
  std::array<std::array<char, 80>, platform::kRows> cells_ = [] {
    std::array<std::array<char, 80>, platform::kRows> blank;
    for (auto& row : blank) row.fill(' ');
    return blank;
  }();
};

class NoOperator : public platform::Keyboard {
 public:
  explicit NoOperator(const HiddenScreen& screen) : screen_(screen) {}
  std::string Poll() override { return {}; }
  std::string Wait() override { throw Unattended(screen_.Said()); }

 private:
  const HiddenScreen& screen_;
};

struct Silent : platform::Speaker {
  void Tone(int, int) override {}
};
struct FixedClock : platform::Clock {
  explicit FixedClock(platform::Date date) : today(date) {}
  platform::Date Today() override { return today; }
  void Pause(int) override {}
  platform::Date today;
};
struct NoPrograms : platform::Programs {
  explicit NoPrograms(const HiddenScreen& screen) : screen_(screen) {}
  int Start(std::string_view) override { return platform::kProgramNotFound; }
  [[noreturn]] void Halt(std::string_view reason) override {
    std::string said = screen_.Said();
    if (!reason.empty()) said += (said.empty() ? "" : " / ") + std::string(reason);
    throw Unattended(said);
  }
  const HiddenScreen& screen_;
};

struct Machine {
  Machine(platform::Files& files, platform::Date today)
      : keyboard(screen), clock(today), programs(screen), machine{screen, keyboard, speaker, clock,
                                                                  files,  printer,  programs} {}
  HiddenScreen screen;
  NoOperator keyboard;
  Silent speaker;
  FixedClock clock;
  platform::NoPrinter printer;
  NoPrograms programs;
  platform::Machine machine;
};

// A path as the folder that holds it and its name there.
void Split(std::string_view path, std::string& directory, std::string& name) {
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string_view::npos) {
    directory = ".";
    name = std::string(path);
  } else {
    directory = slash == 0 ? "/" : std::string(path.substr(0, slash));
    if (directory.size() == 2 && directory[1] == ':') directory += '\\';
    name = std::string(path.substr(slash + 1));
  }
}

// A whole file read through `files`; a device code, 0 when it was read.
int ReadWhole(platform::Files& files, Place place, std::string_view name, int64_t most, std::string& bytes,
              bool& tooLarge) {
  int handle = -1;
  if (int code = files.Open(place, name, platform::OpenMode::kReadOnly, handle); code != platform::kOk) return code;
  int64_t length = 0;
  int code = files.Length(handle, length);
  tooLarge = code == platform::kOk && length > most;
  if (code == platform::kOk && !tooLarge) {
    bytes.resize(static_cast<size_t>(length));
    size_t got = 0;
    code = files.ReadAt(handle, 0, {reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()}, got);
    bytes.resize(got);
  }
  files.Close(handle);
  return code;
}

// A file opened to be read, closed when it goes.
struct OpenFile {
  explicit OpenFile(platform::Files& in) : files(in) {}
  ~OpenFile() {
    if (handle >= 0) files.Close(handle);
  }
  int Open(std::string_view name, int64_t& length) {
    int code = files.Open(Place::kCurrentDirectory, name, platform::OpenMode::kReadOnly, handle);
    if (code == platform::kOk) code = files.Length(handle, length);
    return code;
  }
  platform::Files& files;
  int handle = -1;
};

std::string CodeText(int code) {
  switch (code) {
    case platform::kFileNotFound:
    case platform::kPathNotFound:
      return "no existe";
    case platform::kAccessDenied:
      return "acceso negado";
    case platform::kDriveNotReady:
      return "la unidad no esta lista";
    case platform::kNotAPlainFile:
      return "es un enlace simbolico: indique el archivo mismo";
    case platform::kSecondName:
      return "tiene otro nombre (un enlace duro): use una copia";
    case platform::kNotARegularFile:
      return "no es un archivo comun (una carpeta, una tuberia o un dispositivo)";
    case platform::kHeldByAnotherProgram:
      return "otro programa lo tiene abierto (una hoja de calculo?): cierrelo y vuelva a intentar";
    default:
      return "error de disco " + std::to_string(code);
  }
}

struct Arguments {
  bool import = false, checkOnly = false, report = false, checkDiskette = false;
  std::string path, date;
  std::string error;
};

Arguments Parse(std::span<const char* const> arguments) {
  Arguments a;
  for (size_t i = 1; i < arguments.size(); ++i) {
    std::string_view arg = arguments[i] == nullptr ? "" : arguments[i];
    auto value = [&](std::string& into, std::string_view what) {
      if (i + 1 >= arguments.size() || arguments[i + 1] == nullptr) {
        a.error = std::string(arg) + " necesita " + std::string(what);
        return;
      }
      into = arguments[++i];
    };
    if (arg == "--importar") {
      a.import = true;
      value(a.path, "el nombre del archivo CSV");
    } else if (arg == "--revisar") {
      a.checkOnly = true;
    } else if (arg == "--informe") {
      a.report = true;
    } else if (arg == "--fecha") {
      value(a.date, "una fecha DDMMAAAA");
    } else if (arg == "--revisar-disquete") {
      a.checkDiskette = true;
      if (i + 1 < arguments.size() && arguments[i + 1] != nullptr && arguments[i + 1][0] != '-')
        a.path = arguments[++i];
    } else {
      a.error = "argumento no valido: '" + std::string(arg) + "'";
    }
    if (!a.error.empty()) return a;
  }
  if (a.import && a.checkDiskette) a.error = "--importar y --revisar-disquete no van juntos";
  if (!a.import && !a.checkDiskette && a.error.empty()) a.error = "falta --importar ARCHIVO o --revisar-disquete";
  if (!a.checkDiskette && a.date.size() > 0) {
    fields::Verdict digits = fields::DateDigits(a.date);
    if (!digits || digits.stored.empty())
      a.error = "--fecha espera DDMMAAAA o DD/MM/AAAA: '" + a.date + "'";
    else
      a.date = digits.stored;
  }
  return a;
}

}  // namespace

bool IsDroppedTable(std::span<const char* const> arguments) {
  if (arguments.size() != 2 || arguments[1] == nullptr) return false;
  std::string_view arg = arguments[1];
  if (arg.size() < 5 || arg[0] == '-') return false;
  std::string end(arg.substr(arg.size() - 4));
  for (char& c : end) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return end == ".csv";
}

namespace {


int CheckDiskette(const Arguments& a, const ProgramProfile& profile, FileCommandHost& host) {
  std::string bytes, shown;
  bool tooLarge = false;
  int code;
  // A diskette file of 32,767 notices and its summary line.
  const int64_t most = (kMaximumNotices + 1) * 170LL + 170;
  if (a.path.empty()) {
    shown = "A:" + profile.disketteFile;
    code = ReadWhole(host.folder, Place::kDriveA, profile.disketteFile, most, bytes, tooLarge);
  } else {
    shown = a.path;
    std::string directory, name;
    Split(a.path, directory, name);
    std::unique_ptr<platform::Files> files = host.filesIn(directory);
    code = ReadWhole(*files, Place::kCurrentDirectory, name, most, bytes, tooLarge);
  }
  if (code != platform::kOk) {
    host.err += shown + ": no se pudo leer: " + CodeText(code) + "\n";
    return kRefused;
  }
  if (tooLarge) {
    host.err += shown + ": demasiado grande para un archivo de diskette de " + profile.termination.name + "\n";
    return kRefused;
  }
  DisketteCheck check = CheckDisketteFile(bytes, profile, host.today);
  for (const DisketteFault& f : check.faults)
    host.out += shown + ": linea " + std::to_string(f.line) + ", columna " + std::to_string(f.column) + " (" + f.field +
                "): " + ReportText(f.message) + "\n";
  if (check.moreFaults) host.out += shown + ": ... y mas errores\n";
  host.out +=
      shown + ": " + std::to_string(check.lines) + " lineas, " + std::to_string(check.notices) + " avisos, " +
      (check.faults.empty() ? std::string("sin errores")
                            : std::to_string(check.faults.size()) + (check.moreFaults ? " o mas" : "") + " errores") +
      "\n";
  return check.faults.empty() ? kDone : kRefused;
}

std::string Refusal(const RowRefusal& r) {
  std::string text = "linea " + std::to_string(r.line);
  if (!r.column.empty()) text += ", columna " + r.column + ", valor '" + r.value + "'";
  return text + ": " + r.message;
}

// "1 fila", "2 filas".
std::string Counted(int n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The notices of an import, written past the work file's count as their
// rows pass, a block at a time, so that they are never held all at once. No
// reader looks past the count: until Count names them they are not part of
// the file, and Drop cuts them off again when a later row is refused.
class UncountedNotices {
 public:
  UncountedNotices(WorkFile& workFile, int count) : workFile_(workFile), count_(count) {
    block_.reserve(WorkFile::kAppendBlockNotices * kRecordLength);
  }
  void Add(const Record& notice) {
    // Past the limit nothing more is written: the import is refused.
    if (count_ + written_ + Held() >= kMaximumNotices) return;
    block_ += notice.bytes;
    if (Held() == static_cast<int>(WorkFile::kAppendBlockNotices)) Write();
  }
  // Flushes them and makes them part of the file; `notices` is how many the
  // rows made, all of which must be here.
  bool Count(int notices) {
    Write();
    return written_ == notices && workFile_.CountAppendedNotices(count_ + written_);
  }
  void Drop() {
    if (written_ > 0) workFile_.DropUncountedNotices(count_);
    written_ = 0;
  }

 private:
  int Held() const { return static_cast<int>(block_.size() / kRecordLength); }
  void Write() {
    if (block_.empty() || !workFile_.AppendNoticeBlock(count_ + written_ + 1, block_)) return;
    written_ += Held();
    block_.clear();
  }
  WorkFile& workFile_;
  const int count_;
  int written_ = 0;
  std::string block_;
};

int Import(const Arguments& a, const ProgramProfile& profile, FileCommandHost& host) {
  const NoticeScreen* screen = profile.noticeScreen;
  if (screen == nullptr || !HasFileColumns(*screen)) {
    host.err += a.path + ": este programa no importa avisos\n";
    return kRefused;
  }
  std::string directory, name;
  Split(a.path, directory, name);
  std::unique_ptr<platform::Files> csvFolder = host.filesIn(directory);
  // The table stays open while it is read, a piece at a time.
  OpenFile table(*csvFolder);
  int64_t length = 0;
  if (int code = table.Open(name, length); code != platform::kOk) {
    host.err += a.path + ": no se pudo leer: " + CodeText(code) + "\n";
    return kRefused;
  }
  if (length > kMostTableBytes) {
    host.err += a.path + ": demasiado grande (mas de 64 MB); no se agrego ningun aviso\n";
    return kRefused;
  }
  int readCode = platform::kOk;
  const CsvSource tableBytes = [&](uint64_t offset, size_t room, std::string& piece) {
    piece.resize(room);
    size_t got = 0;
    readCode = csvFolder->ReadAt(table.handle, static_cast<int64_t>(offset),
                                 {reinterpret_cast<uint8_t*>(piece.data()), piece.size()}, got);
    piece.resize(readCode == platform::kOk ? got : 0);
    return readCode == platform::kOk;
  };
  Machine m(host.folder, host.today);
  console::Console con(m.machine.screen, m.machine.keyboard);
  recovery::Recovery recovery(con, m.machine, profile.termination);
  WorkFile workFile(host.folder, recovery, profile.workFile, profile.rebuildFile);
  // A folder without a work file is left without one: opening it would
  // create an empty one.
  bool exists = false;
  if (int code = host.folder.Exists(Place::kCurrentDirectory, profile.workFile, exists);
      code != platform::kOk || !exists) {
    host.err += profile.workFile + (code != platform::kOk ? ": no se pudo leer: " + CodeText(code) : ": no existe") +
                "; capture primero el encabezado (opcion 1, 11) y luego importe\n";
    return kRefused;
  }
  try {
    if (!workFile.Lock()) {
      host.err += profile.workFile + ": otro programa lo esta usando; no se agrego ningun aviso\n";
      return kRefused;
    }
    const int records = workFile.Open();
    if (records == 0) {
      workFile.Close();
      host.err += profile.workFile +
                  ": no tiene encabezado de la empresa; capture primero el encabezado "
                  "(opcion 1, 11) y luego importe\n";
      return kRefused;
    }
    const EmployerHeader header = workFile.ReadHeader();
    ImportInputs inputs{.today = host.today, .commonDate = a.date};
    {
      NoticeReader reader(workFile, header.noticeCount, recovery::kExportReadNotices);
      Record notice;
      while (reader.Next(notice))
        if (const std::string number = notice.Field(notice::kSocialSecurity);
            !IsDeleted(notice) && number.find_first_not_of("0123456789") == std::string::npos)
          inputs.liveNumbers.insert(std::stoull(number));
    }
    // The rows are checked as they are read, and the notices they make go
    // past the count as they come: the table is read once and the notices
    // are never held together.
    UncountedNotices appended(workFile, header.noticeCount);
    ImportPlanner planner(*screen, inputs,
                          a.checkOnly ? NoticeSink() : [&](const Record& notice) { appended.Add(notice); });
    CsvRefusal csvRefusal;
    CsvFormat format;
    int headerLine = 0;
    const bool read = ReadCsvRows(tableBytes, csvRefusal, {}, format, [&](CsvRow&& row) {
      if (headerLine == 0) {
        headerLine = row.line;
        return planner.Header(row);
      }
      planner.Row(row);
      return true;
    });
    ImportPlan plan = planner.Finish();
    if (!read || !plan.tableRefusal.empty() || !plan.refused.empty() || a.checkOnly ||
        header.noticeCount + plan.Notices() > kMaximumNotices)
      appended.Drop();
    std::string report;
    if (!plan.tableRefusal.empty()) {
      host.err +=
          a.path + ", linea " + std::to_string(headerLine) + ": " + plan.tableRefusal + "; no se agrego ningun aviso\n";
      workFile.Close();
      return kRefused;
    }
    if (!read) {
      if (readCode != platform::kOk) csvRefusal.message += ": " + CodeText(readCode);
      host.err += a.path + (csvRefusal.line > 0 ? ", linea " + std::to_string(csvRefusal.line) : "") + ": " +
                  csvRefusal.message + "; no se agrego ningun aviso\n";
      workFile.Close();
      return kRefused;
    }
    for (const RowRefusal& r : plan.refused) report += a.path + ": " + Refusal(r) + "\n";
    const bool room = header.noticeCount + plan.Notices() <= kMaximumNotices;
    std::string summary = a.path + ": " + Counted(plan.rows, "fila", "filas") + ", ";
    const std::string allPassed = plan.rows == 1 ? "correcta" : "todas correctas";
    int status = kDone;
    if (!plan.refused.empty()) {
      summary += Counted(static_cast<int>(plan.refused.size()), "rechazada", "rechazadas") + "; no se agrego ningun aviso";
      status = kRefused;
    } else if (!room) {
      summary += allPassed + ", pero no caben: " + profile.workFile + " tiene " +
                 std::to_string(header.noticeCount) + " avisos y el limite es 32,767; no se agrego ningun aviso";
      status = kRefused;
    } else if (a.checkOnly) {
      summary += allPassed + " (revision: no se agrego ningun aviso)";
    } else {
      if (plan.Notices() > 0 && !appended.Count(plan.Notices())) {
        // Every notice the rows made was handed on while none was refused:
        // were one missing, none of them is counted.
        appended.Drop();
        workFile.Close();
        host.err += profile.workFile + ": no se pudieron escribir todos los avisos; no se agrego ningun aviso\n";
        return kRefused;
      }
      summary += allPassed + "; " + Counted(plan.Notices(), "aviso agregado", "avisos agregados") + " a " + profile.workFile +
                 " (ahora " + std::to_string(header.noticeCount + plan.Notices()) + ")";
    }
    workFile.Close();
    report += summary + "\n";
    size_t shown = 0;
    for (const RowRefusal& r : plan.refused)
      if (shown++ < kRefusalsShown) host.out += a.path + ": " + Refusal(r) + "\n";
    if (plan.refused.size() > kRefusalsShown)
      host.out += a.path + ": ... y " + std::to_string(plan.refused.size() - kRefusalsShown) + " filas rechazadas mas" +
                  (a.report ? "" : " (--informe las escribe todas)") + "\n";
    host.out += summary + "\n";
    if (a.report) {
      std::string reportName = name.substr(0, name.rfind('.')) + ".informe.txt";
      int handle = -1;
      int code = csvFolder->Open(Place::kCurrentDirectory, reportName, platform::OpenMode::kCreateTruncate, handle);
      if (code == platform::kOk) {
        // Said to be written only once it is on the disk.
        code = csvFolder->WriteAt(handle, 0, {reinterpret_cast<const uint8_t*>(report.data()), report.size()});
        if (code == platform::kOk) code = csvFolder->Sync(handle);
        if (int closed = csvFolder->Close(handle); code == platform::kOk) code = closed;
      }
      if (code != platform::kOk)
        host.err += reportName + ": no se pudo escribir el informe: " + CodeText(code) + "\n";
      else
        host.out += "informe completo: " + (directory == "." ? "" : directory + "/") + reportName + "\n";
    }
    return status;
  } catch (const Unattended& stopped) {
    // The handler's request without its "Oprima ..." for an operator: a
    // command has none, and the file is as the failed step left it.
    std::string said = stopped.what();
    said = said.substr(0, std::min(said.size(), said.find(". Oprima")));
    host.err += profile.workFile + ": la importacion se detuvo: " + said + "\n";
    return kRefused;
  }
}

}  // namespace

std::string FileCommandsHelp(const ProgramProfile& profile) {
  if (profile.noticeScreen == nullptr || !HasFileColumns(*profile.noticeScreen)) return {};
  return "Órdenes sobre archivos, sin abrir la pantalla (estado 0 correcto, 1 rechazado):\n"
         "  --importar ARCHIVO.csv [--revisar] [--fecha DDMMAAAA] [--informe]\n"
         "           agrega a " + profile.workFile + " los avisos de una tabla CSV, revisados como\n"
         "           los capturados: todos, o ninguno si se rechaza una fila. --revisar\n"
         "           solo revisa; --fecha da la fecha a las filas sin ella; --informe\n"
         "           escribe el informe completo junto a la tabla\n"
         "  --revisar-disquete [ARCHIVO]\n"
         "           revisa un archivo de diskette (por omisión, A:" + profile.disketteFile + ");\n"
         "           no escribe nada\n";
}

bool IsFileCommand(std::span<const char* const> arguments) {
  if (IsDroppedTable(arguments)) return true;
  for (size_t i = 1; i < arguments.size(); ++i) {
    std::string_view arg = arguments[i] == nullptr ? "" : arguments[i];
    if (arg == "--importar" || arg == "--revisar-disquete" || arg == "--revisar") return true;
  }
  return false;
}

std::optional<int> RunFileCommand(std::span<const char* const> arguments, const ProgramProfile& profile,
                                  FileCommandHost& host) {
  if (!IsFileCommand(arguments)) return std::nullopt;
  const char* dropped[] = {arguments[0], "--importar", IsDroppedTable(arguments) ? arguments[1] : nullptr};
  Arguments a = IsDroppedTable(arguments) ? Parse(dropped) : Parse(arguments);
  if (!a.error.empty()) {
    host.err += a.error + "\n";
    return kBadArgument;
  }
  return a.checkDiskette ? CheckDiskette(a, profile, host) : Import(a, profile, host);
}

}  // namespace core
