#include "core/diskette_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "console/entry.h"
#include "core/drive_file.h"
#include "core/formats.h"
#include "core/notice_lines.h"
#include "core/notice_reader.h"
#include "core/screen_text.h"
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

// The running count of lines written, at (16, 41). The screen is only seen
// when it is flushed, before a key is awaited (the message of a failed device
// call, the next prompt), so the count is drawn before each device call of the
// writing rather than for every line: the operator sees the same numbers.
class Counter {
 public:
  explicit Counter(console::Console& console) : console_(console) {}
  void Count(int lines) { lines_ = lines; }
  void Show() {
    if (lines_ == shown_) return;
    console::WriteAt(console_, 16, 41, Using("#,###", {static_cast<long>(lines_)}));
    shown_ = lines_;
  }

 private:
  console::Console& console_;
  int lines_ = 0;
  int shown_ = 0;
};

// Every line of the diskette file in order, without its line end: one per live
// notice, then the summary line. A counter, when given, counts the notice lines
// and is shown before each read of the work file.
template <class Take>
void ForEachLine(CaptureSession& session, const EmployerHeader& header, Statement read, Take take, Counter* counter) {
  const ProgramHooks& hooks = session.profile.hooks;
  int written = 0;
  Record notice;
  NoticeReader notices(session.workFile, header.noticeCount, read);
  for (;;) {
    if (counter != nullptr && notices.Buffered() == 0) counter->Show();
    if (!notices.Next(notice)) break;
    if (IsDeleted(notice)) continue;
    take(hooks.disketteLine(header, notice));
    ++written;
    if (counter != nullptr) counter->Count(written);
  }
  take(SummaryLine(header, written));
}

// Lines gathered into blocks of whole lines; `full` is called with each block
// before it would grow past kBlockBytes, and once more with the last one.
class LineBlocks {
 public:
  LineBlocks() { block_.reserve(kBlockBytes); }
  template <class Full>
  void Add(const std::string& line, Full full) {
    if (block_.size() + line.size() + kLineEnd.size() > kBlockBytes) Hand(full);
    block_ += line;
    block_ += kLineEnd;
  }
  template <class Full>
  void Hand(Full full) {
    full(std::string_view(block_));
    block_.clear();
  }

 private:
  std::string block_;
};

class Export {
 public:
  Export(CaptureSession& session, const EmployerHeader& header)
      : session_(session),
        header_(header),
        files_(session.machine.files),
        finalName_(session.profile.disketteFile),
        temporaryName_(TemporaryDisketteName(finalName_)) {}

  // Writes the whole file under the temporary name and flushes it.
  void Write() {
    RemoveLeftover();
    DriveFile file(files_, temporaryName_);
    Step(recovery::kExportCreateTemporary, [&] { return file.Open(OpenMode::kCreateTruncate); });
    LineBlocks blocks;
    Counter counter(session_.console);
    int64_t offset = 0;
    auto write = [&](Statement statement) {
      return [&, statement](std::string_view block) {
        counter.Show();
        Step(statement, [&] { return file.Use([&](int h) { return files_.WriteAt(h, offset, Bytes(block)); }); });
        offset += static_cast<int64_t>(block.size());
      };
    };
    ForEachLine(
        session_, header_, recovery::kExportReadNotices,
        [&](const std::string& line) { blocks.Add(line, write(recovery::kExportWriteLines)); }, &counter);
    blocks.Hand(write(recovery::kExportWriteSummary));
    Step(recovery::kExportSyncTemporary, [&] { return file.Use([&](int h) { return files_.Sync(h); }); });
    Step(recovery::kExportCloseTemporary, [&] { return file.Close(); });
  }

  // Reads the temporary file back and compares it with the lines made again
  // from the work file. A file that differs is removed and the drive reported
  // not ready: the operator is asked to check the diskette, and the whole file
  // is written again. The final name never holds a file that was not compared.
  int Compare() {
    DriveFile file(files_, temporaryName_);
    Step(recovery::kExportOpenForCompare, [&] { return file.Open(OpenMode::kReadOnly); });
    std::vector<uint8_t> actual(kBlockBytes);
    int64_t offset = 0;
    bool same = true;
    auto read = [&](size_t count) {
      size_t got = 0;
      Step(recovery::kExportReadForCompare, [&] {
        return file.Use([&](int h) { return files_.ReadAt(h, offset, std::span(actual).first(count), got); });
      });
      return got;
    };
    auto check = [&](std::string_view expected) {
      if (actual.size() < expected.size()) actual.resize(expected.size());
      if (same) {
        same = read(expected.size()) == expected.size() &&
               std::memcmp(expected.data(), actual.data(), expected.size()) == 0;
      }
      offset += static_cast<int64_t>(expected.size());
    };
    LineBlocks blocks;
    ForEachLine(
        session_, header_, recovery::kExportReadNoticesForCompare,
        [&](const std::string& line) { blocks.Add(line, check); }, nullptr);
    blocks.Hand(check);
    if (same && read(1) != 0) same = false;  // nothing may follow the summary line
    Step(recovery::kExportCloseCompared, [&] { return file.Close(); });
    if (same) return platform::kOk;
    Step(recovery::kExportRemoveMismatched, [&] { return files_.Remove(Place::kDriveA, temporaryName_); });
    Step(recovery::kExportSyncMismatchedFolder, [&] { return files_.SyncDirectory(Place::kDriveA); });
    return platform::kDriveNotReady;
  }

  // Gives the compared file its final name, replacing an earlier file in one
  // step, and makes the name last.
  void PutInPlace() {
    Step(recovery::kExportRenameTemporary, [&] { return files_.Rename(Place::kDriveA, temporaryName_, finalName_); });
    Step(recovery::kExportSyncFolder, [&] { return files_.SyncDirectory(Place::kDriveA); });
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
  const PlacedText& title = session.profile.disketteTexts.writeScreenTitle;
  if (title.text.empty()) {
    DrawTitleRow(session);
  } else {
    console::WriteAt(con, 1, 6, session.profile.shortName);
    console::WriteAt(con, title.row, title.column, title.text);
    console::WriteAt(con, 1, 70, session.screenDate);
  }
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
    if (session.profile.removeEmptyWorkFileWhenNothingToWrite) {
      session.workFile.Close();
      RunDeviceStep(session.recovery, recovery::kExportRemoveEmptyWorkFile, [&] {
        return session.machine.files.Remove(platform::Place::kCurrentDirectory, session.profile.workFile);
      });
    }
    ShowHighlighted(con, texts.noNotices);
    console::ShowMessageInline(con, 15, 13, " Oprima cualquier tecla para regresar al MENU PRINCIPAL ");
    con.Beep();
    console::WaitAnyKey(con);
    return;
  }
  EmployerHeader header = session.workFile.ReadHeader();
  session.header = header;
  ShowHeader(con, header);
  if (!texts.noticeCountLine.text.empty())
    console::WriteAt(con, texts.noticeCountLine.row, texts.noticeCountLine.column,
                     Using(texts.noticeCountLine.text, {static_cast<long>(header.noticeCount)}));
  if (AskSOrN(con, {14, 11, "DESEA OBTENER ARCHIVO? (S/N): ( )"}, true) == 'N') return;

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
  file.PutInPlace();

  console::WriteAt(con, 17, 17, "FINAL DE LA GRABACION");
  ShowHighlighted(con, texts.removeWritten);
  WaitForContinue(con, 21);
  session.header.noticeCount =
      static_cast<int16_t>(session.workFile.Rebuild(header, session.profile.headerFiller, session.profile.hooks.rebuildCopy));
}

}  // namespace core
