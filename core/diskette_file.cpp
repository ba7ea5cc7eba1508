#include "core/diskette_file.h"

#include <algorithm>
#include <vector>

#include "core/drive_file.h"
#include "core/formats.h"
#include "console/entry.h"
#include "core/title_row.h"
#include "platform/device_codes.h"

namespace core {
namespace {

using platform::OpenMode;
using platform::Place;
using recovery::RunDeviceStep;
using recovery::Statement;

// Lines go to the diskette in blocks of whole lines, each block written at its
// fixed offset, so a retried block is written again in its place.
constexpr size_t kBlockBytes = 64 * 1024;
constexpr std::string_view kLineEnd = "\r\n";

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Every line of the diskette file in order, with its line end: one per live
// notice, then the summary line. `shown(n)` is told each notice line's number.
template <class Take, class Shown>
void ForEachLine(CaptureSession& session, const EmployerHeader& header, Take take, Shown shown) {
  const ProgramHooks& hooks = session.profile.hooks;
  int written = 0;
  Record notice;
  for (int n = 1; n <= header.noticeCount; ++n) {
    if (!session.workFile.ReadNotice(n, notice)) break;
    if (IsDeleted(notice)) continue;
    shown(written + 1);
    take(hooks.disketteLine(header, notice) + std::string(kLineEnd));
    ++written;
  }
  take(hooks.summaryLine(header, written) + std::string(kLineEnd));
}

class Export {
 public:
  Export(CaptureSession& session, const EmployerHeader& header)
      : session_(session),
        header_(header),
        files_(session.machine.files),
        finalName_(session.profile.disketteFile),
        temporaryName_(TemporaryDisketteName(finalName_)) {}

  // Writes the whole file under the temporary name and puts it in place.
  void Write() {
    RemoveLeftover();
    DriveFile file(files_, temporaryName_);
    Step(recovery::kExportCreateTemporary, [&] { return file.Open(OpenMode::kCreateTruncate); });
    std::string block;
    int64_t offset = 0;
    auto flush = [&](Statement statement) {
      Step(statement, [&] { return file.Use([&](int h) { return files_.WriteAt(h, offset, Bytes(block)); }); });
      offset += static_cast<int64_t>(block.size());
      block.clear();
    };
    ForEachLine(
        session_, header_,
        [&](const std::string& line) {
          if (block.size() + line.size() > kBlockBytes) flush(recovery::kExportWriteLines);
          block += line;
        },
        [&](int number) { console::WriteAt(session_.console, 16, 41, Using("#,###", {static_cast<long>(number)})); });
    flush(recovery::kExportWriteSummary);
    Step(recovery::kExportSyncTemporary, [&] { return file.Use([&](int h) { return files_.Sync(h); }); });
    Step(recovery::kExportCloseTemporary, [&] { return file.Close(); });
    Step(recovery::kExportRenameTemporary, [&] { return files_.Rename(Place::kDriveA, temporaryName_, finalName_); });
    Step(recovery::kExportSyncFolder, [&] { return files_.SyncDirectory(Place::kDriveA); });
  }

  // Reads the file back under its final name and compares it with the lines
  // made again from the work file. A file that differs is removed, so that no
  // wrong file is left looking finished, and the drive is reported not ready:
  // the operator is asked to check the diskette and the whole file is written again.
  int Compare() {
    DriveFile file(files_, finalName_);
    Step(recovery::kExportOpenForCompare, [&] { return file.Open(OpenMode::kReadOnly); });
    std::string expected;
    std::vector<uint8_t> actual;
    int64_t offset = 0;
    bool same = true;
    auto read = [&](size_t count) {
      actual.resize(count);
      size_t got = 0;
      Step(recovery::kExportReadForCompare,
           [&] { return file.Use([&](int h) { return files_.ReadAt(h, offset, actual, got); }); });
      return got;
    };
    auto check = [&] {
      if (same) {
        size_t got = read(expected.size());
        same = got == expected.size() && std::equal(expected.begin(), expected.end(), actual.begin());
      }
      offset += static_cast<int64_t>(expected.size());
      expected.clear();
    };
    ForEachLine(
        session_, header_,
        [&](const std::string& line) {
          expected += line;
          if (expected.size() >= kBlockBytes) check();
        },
        [](int) {});
    check();
    if (same && read(1) != 0) same = false;  // nothing may follow the summary line
    Step(recovery::kExportCloseCompared, [&] { return file.Close(); });
    if (same) return platform::kOk;
    Step(recovery::kExportRemoveMismatched, [&] { return files_.Remove(Place::kDriveA, finalName_); });
    Step(recovery::kExportSyncMismatchedFolder, [&] { return files_.SyncDirectory(Place::kDriveA); });
    return platform::kDriveNotReady;
  }

 private:
  template <class Operation>
  void Step(Statement statement, Operation operation) {
    RunDeviceStep(session_.recovery, statement, operation);
  }

  void RemoveLeftover() {
    bool leftover = false;
    Step(recovery::kExportFindLeftover, [&] { return files_.Exists(Place::kDriveA, temporaryName_, leftover); });
    if (leftover) Step(recovery::kExportRemoveLeftover, [&] { return files_.Remove(Place::kDriveA, temporaryName_); });
  }

  CaptureSession& session_;
  const EmployerHeader& header_;
  platform::Files& files_;
  std::string finalName_;
  std::string temporaryName_;
};

void DrawScreen(CaptureSession& session) {
  console::Console& con = session.console;
  con.Normal();
  con.Clear();
  DrawTitleRow(session);
  console::WriteAt(con, 2, 19, "OPCION 2: OBTENCION DEL ARCHIVO PARA PROCESO");
  console::ShowMessageInline(con, 5, 25, " DATOS GENERALES DE LA EMPRESA: ");
}

void ShowHeader(console::Console& con, const EmployerHeader& header) {
  console::WriteAt(con, 8, 11, "NUMERO DE REGISTRO PATRONAL : " + header.registration);
  console::WriteAt(con, 9, 20, "DIGITO VERIFICADOR : " + header.checkDigit);
  console::WriteAt(con, 10, 18, "NOMBRE DE LA EMPRESA : " + header.name);
  console::WriteAt(con, 11, 24, "NUMERO DE GUIA : " + header.guideFirst + "-" + header.guideSecond);
}

void ShowHighlighted(console::Console& con, const PlacedText& text) {
  console::ShowMessageInline(con, text.row, text.column, text.text);
}

}  // namespace

std::string TemporaryDisketteName(std::string_view finalName) {
  return std::string(finalName.substr(0, finalName.find('.'))) + ".$$$";
}

char AskSOrNInBlank(console::Console& con, int row, int column, std::string_view question) {
  int blank = column + static_cast<int>(question.size()) - 2;
  for (;;) {
    console::WriteAt(con, row, column, question);
    con.Beep();
    std::string answer = console::PositionalEntry(con, 1, row, blank);
    if (answer == "S" || answer == "N") return answer[0];
  }
}

void WaitForContinue(console::Console& con, int row) {
  console::WriteAt(con, row, 28, "OPRIMA (S) PARA CONTINUAR.");
  for (;;) {
    con.Beep();
    std::string key = con.WaitKey();
    if (key == "S" || key == "s") return;
  }
}

void DisketteFileProcedure(CaptureSession& session) {
  console::Console& con = session.console;
  const DisketteTexts& texts = session.profile.disketteTexts;
  int records = session.workFile.Open();
  DrawScreen(session);
  // The count in memory says whether a header was ever stored; the file's own
  // length guards against a work file emptied behind the program's back.
  if (session.recordCount == 0 || records == 0) {
    ShowHighlighted(con, texts.noNotices);
    console::ShowMessageInline(con, 15, 13, " Oprima cualquier tecla para regresar al MENU PRINCIPAL ");
    con.Beep();
    console::WaitAnyKey(con);
    return;
  }
  EmployerHeader header = session.workFile.ReadHeader();
  session.header = header;
  ShowHeader(con, header);
  if (AskSOrNInBlank(con, 14, 11, "DESEA OBTENER ARCHIVO? (S/N): ( )") == 'N') return;

  ShowHighlighted(con, texts.insertToWrite);
  WaitForContinue(con, 18);
  console::ClearRow(con, 16);
  console::ClearRow(con, 18);
  console::WriteAt(con, 16, 18, "GRABANDO EL REGISTRO :");
  Export file(session, header);
  RunDeviceStep(session.recovery, recovery::kExportCompareFile, [&] {
    file.Write();
    return file.Compare();
  });

  console::WriteAt(con, 17, 17, "FINAL DE LA GRABACION");
  ShowHighlighted(con, texts.removeWritten);
  WaitForContinue(con, 21);
  session.header.noticeCount =
      static_cast<int16_t>(session.workFile.Rebuild(header, session.profile.headerFiller, session.profile.hooks.rebuildCopy));
}

}  // namespace core
