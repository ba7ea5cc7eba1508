#include "core/printing.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/entry.h"
#include "core/diskette_file.h"
#include "core/diskette_reader.h"
#include "core/drive_file.h"
#include "core/screen_text.h"
#include "core/title_row.h"
#include "platform/device_codes.h"

namespace core {
namespace {

using platform::OpenMode;
using platform::Place;
using recovery::RunDeviceStep;
using recovery::Statement;

constexpr int kDetailLinesPerPage = 50;
constexpr std::string_view kWaitingForPrinter = "ESPERANDO A LA IMPRESORA ...";
constexpr int64_t kShortestUsableFile = 168;
// The file is read in pieces as large as those the export writes it in.
constexpr size_t kReadBytes = platform::kTransferBytes;

// The diskette file opened for reading, if it is there and long enough.
class ListedFile {
 public:
  ListedFile(CaptureSession& session)
      : session_(session), file_(session.machine.files, session.profile.disketteFile) {}

  // Looks for the file without creating one; true when it can be listed.
  bool OpenUsable(std::string& firstLine) {
    bool exists = false;
    Step(recovery::kListingFindFile,
         [&] { return session_.machine.files.Exists(Place::kDriveA, session_.profile.disketteFile, exists); });
    if (!exists) return false;
    // A name refused (a link) and then removed by the operator before the
    // retry leaves no file to list, which is no failure.
    bool gone = false;
    Step(recovery::kListingOpenFile, [&] {
      int code = file_.Open(OpenMode::kReadOnly);
      gone = code == platform::kFileNotFound;
      return gone ? platform::kOk : code;
    });
    if (gone) return false;
    int64_t length = 0;
    Step(recovery::kListingLengthFile,
         [&] { return file_.Use([&](int h) { return session_.machine.files.Length(h, length); }); });
    return length >= kShortestUsableFile && reader_.Next(firstLine);
  }
  // The next line as it is printed (see Printable).
  bool NextPrintable(std::string& line) {
    if (!reader_.Next(line)) return false;
    if (reader_.HeldControlBytes()) MakePrintable(line);
    return true;
  }
  void Close() {
    Step(recovery::kListingCloseFile, [&] { return file_.Close(); });
  }

 private:
  template <class Operation>
  void Step(Statement statement, Operation operation) {
    RunDeviceStep(session_.recovery, statement, operation);
  }
  size_t Read(int64_t offset, std::span<uint8_t> out) {
    size_t got = 0;
    Step(recovery::kListingReadFile,
         [&] { return file_.Use([&](int h) { return session_.machine.files.ReadAt(h, offset, out, got); }); });
    return got;
  }

  CaptureSession& session_;
  DriveFile file_;
  DisketteReader reader_{[this](int64_t offset, std::span<uint8_t> out) { return Read(offset, out); }, kReadBytes};
};

// The pages sent to the printer, each line one retried unit.
class Listing {
 public:
  Listing(CaptureSession& session, ReportInputs inputs) : session_(session), inputs_(std::move(inputs)) {}

  void Print(ListedFile& file, const std::string& firstLine) {
    Step(recovery::kListingBeginJob, [&] { return Printer().BeginJob(); });
    NewPage();
    // `line` ends as the last line read, printable. A printable line is a
    // summary line when the line read is: "*" is not a control byte.
    std::string line = Printable(firstLine);
    while (!IsSummaryLine(line)) {
      Detail(line);
      if (lines_ == kDetailLinesPerPage) NewPage();
      std::string next;
      if (!file.NextPrintable(next)) break;
      line = std::move(next);
    }
    Line(recovery::kListingEmptyLine, "");
    Line(recovery::kListingTotalLine, Profile().TotalLine(TextAtPositions(line, 57, 62)));
    Step(recovery::kListingFinalFormFeed, [&] { return Printer().Write("\f"); });
    // A queue reports the listing printed only once its printer has printed
    // it, which takes a while: the operator sees what the program waits for
    // (the request of a failure takes the same row).
    console::Console& con = session_.console;
    Step(recovery::kListingEndJob, [&] {
      console::ClearRow(con, 23);
      console::WriteAt(con, 23, 1, kWaitingForPrinter);
      con.screen().Flush();
      return Printer().EndJob();
    });
    console::ClearRow(con, 23);
  }

 private:
  platform::Printer& Printer() { return session_.machine.printer; }
  const ProgramProfile& Profile() { return session_.profile; }
  template <class Operation>
  void Step(Statement statement, Operation operation) {
    RunDeviceStep(session_.recovery, statement, operation);
  }
  // The line and its CR LF are sent as one unit, made in the line's own string.
  void Line(Statement statement, std::string line) {
    line += "\r\n";
    Step(statement, [&] { return Printer().Write(line); });
  }
  void NewPage() {
    if (inputs_.page != 0) Step(recovery::kListingFormFeed, [&] { return Printer().Write("\f"); });
    ++inputs_.page;
    lines_ = 0;
    for (std::string& line : Profile().PageHeader(inputs_)) Line(recovery::kListingHeaderLine, std::move(line));
  }
  void Detail(std::string_view line) {
    Line(recovery::kListingDetailLine, Profile().DetailLine(sequence_, line));
    ++sequence_;
    ++lines_;
  }

  CaptureSession& session_;
  ReportInputs inputs_;
  int sequence_ = 1;
  int lines_ = 0;
};

void ShowNoFile(CaptureSession& session) {
  console::Console& con = session.console;
  const DisketteTexts& texts = session.profile.disketteTexts;
  console::ShowMessageInline(con, texts.noFile.row, texts.noFile.column, texts.noFile.text);
  console::WriteAt(con, texts.removeUnlisted.row, texts.removeUnlisted.column, texts.removeUnlisted.text);
  console::ShowMessageInline(con, 16, 13, " Oprima cualquier tecla para regresar al MENU PRINCIPAL ");
  con.Beep();
  console::WaitAnyKey(con);
}

void ShowFirstLine(console::Console& con, std::string_view line) {
  std::string shown = Printable(line);
  console::ShowMessageInline(con, 9, 25, " DATOS GENERALES DE LA EMPRESA: ");
  console::WriteAt(con, 12, 22, "NUMERO DE REGISTRO PATRONAL : " + TextAtPositions(shown, 1, 10));
  console::WriteAt(con, 13, 35,
                   "NUMERO DE GUIA : " + TextAtPositions(shown, 134, 135) + "-" + TextAtPositions(shown, 136, 138));
}

// The registration number and the guide number's first part of the diskette
// against those of the work file's header; nothing else is compared.
bool BelongsToCapture(std::string_view firstLine, const std::optional<EmployerHeader>& workHeader) {
  return workHeader && TextAtPositions(firstLine, 1, 10) == workHeader->registration &&
         TextAtPositions(firstLine, 134, 135) == workHeader->guideFirst;
}

void ShowForeignDiskette(CaptureSession& session) {
  console::Console& con = session.console;
  const DisketteTexts& texts = session.profile.disketteTexts;
  console::ShowMessageInline(con, texts.foreignDiskette.row, texts.foreignDiskette.column, texts.foreignDiskette.text);
  console::ShowMessageInline(con, texts.foreignDisketteReturn.row, texts.foreignDisketteReturn.column,
                             texts.foreignDisketteReturn.text);
  con.Beep();
  console::WaitAnyKey(con);
}

}  // namespace

void PrintingProcedure(CaptureSession& session) {
  console::Console& con = session.console;
  const DisketteTexts& texts = session.profile.disketteTexts;
  // Record 1's name and check digit become the ones in memory, which a new
  // capture's header screen offers again. Without a header the page header
  // prints blanks in their place.
  std::optional<EmployerHeader> workHeader;
  if (session.workFile.Open() > 0) {
    workHeader = session.workFile.ReadHeader();
    session.header.name = workHeader->name;
    session.header.checkDigit = workHeader->checkDigit;
  }
  con.Normal();
  con.Clear();
  DrawTitleRow(session);
  console::WriteAt(con, 2, 25, "OPCION 3 : IMPRESION HACIA PAPEL");
  console::ShowMessageInline(con, texts.insertToList.row, texts.insertToList.column, texts.insertToList.text);
  WaitForContinue(con, 6);

  ListedFile file(session);
  std::string firstLine;
  if (!file.OpenUsable(firstLine)) {
    file.Close();
    ShowNoFile(session);
    return;
  }
  ShowFirstLine(con, firstLine);
  if (session.profile.listOnlyDisketteOfCurrentCapture && !BelongsToCapture(firstLine, workHeader)) {
    file.Close();
    session.workFile.Close();
    ShowForeignDiskette(session);
    return;
  }
  if (AskSOrN(con, {15, 20, "DESEA IMPRIMIR ARCHIVO? (S/N) : ( )"}, true) == 'N') {
    file.Close();
    return;
  }
  console::ClearRow(con, 4);
  console::ClearRow(con, 6);

  std::string shown = Printable(firstLine);
  // The name and check digit come from the work file, which may be as damaged
  // as any diskette: they go to paper as printable as its lines.
  const EmployerHeader named = workHeader.value_or(EmployerHeader{});
  ReportInputs inputs{.page = 0,
                      .employerName = Printable(named.name),
                      .registration = TextAtPositions(shown, 1, 10),
                      .checkDigit = Printable(named.checkDigit),
                      .guideFirst = TextAtPositions(shown, 134, 135),
                      .guideSecond = TextAtPositions(shown, 136, 138),
                      .screenDate = session.screenDate};
  Listing(session, std::move(inputs)).Print(file, firstLine);
  file.Close();
  session.workFile.Close();

  console::WriteAt(con, 17, 32, "FINAL DE IMPRESION");
  console::ShowMessageInline(con, 19, 26, "Retire el Diskette del Drive A");
  WaitForContinue(con, 21);
}

}  // namespace core
