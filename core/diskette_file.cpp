#include "core/diskette_file.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "console/entry.h"
#include "core/formats.h"
#include "core/notice_lines.h"
#include "core/notice_reader.h"
#include "core/notice_screen.h"
#include "core/screen_text.h"
#include "core/title_row.h"
#include "platform/device_codes.h"
#include "platform/file_reason.h"

namespace core {
namespace {

using platform::OpenMode;
using platform::Place;
using recovery::RunDeviceStep;
using recovery::Statement;

// Lines go to the diskette in blocks of whole lines, each block written at its
// fixed offset, so a retried block is written again in its place.
constexpr size_t kBlockBytes = platform::kTransferBytes;
constexpr std::string_view kLineEnd = "\r\n";

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The running count of lines written, at (16, 41), drawn before each device
// call of the writing (one a block of lines) rather than for every line: the
// operator sees the count move without a screen sent per line.
class Counter {
 public:
  explicit Counter(console::Console& console) : console_(console) {}
  void Count(int lines) { lines_ = lines; }
  // Drawn and sent to the terminal at once: a slow diskette must not hold the
  // screen at its old text until the next key wait.
  void Show() {
    if (lines_ == shown_) return;
    console::WriteAt(console_, 16, 41, Using("#,###", {static_cast<long>(lines_)}));
    console_.screen().Flush();
    shown_ = lines_;
  }

 private:
  console::Console& console_;
  int lines_ = 0;
  int shown_ = 0;
};

// Every line of the diskette file in order, without its line end: one per live
// notice, then the summary line. A counter, when given, counts the notice lines
// and is shown before each read of the work file. The lines stop as soon as
// `stopped` turns true (a failed write: the file starts again anyway).
template <class Take>
void ForEachLine(CaptureSession& session, const EmployerHeader& header, Statement read, Take take, Counter* counter,
                 const bool& stopped) {
  const ProgramProfile& profile = session.profile;
  int written = 0;
  Record notice;
  NoticeReader notices(session.workFile, header.noticeCount, read);
  for (;;) {
    if (stopped) return;
    if (counter != nullptr && notices.Buffered() == 0) counter->Show();
    if (!notices.Next(notice)) break;
    if (IsDeleted(notice)) continue;
    take(profile.DisketteLine(header, notice));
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

// One attempt's first failure: the device code, the statement that met it,
// and row 24's reason, taken as it failed (the clean-up after it makes device
// calls of its own).
struct Failure {
  int code = platform::kOk;
  Statement statement{};
  std::string reason;
};

// The diskette file written under its temporary name, read back, and renamed.
// Drive A is held by one export at a time: the temporary file is locked from
// before its first byte until after the rename, so a second program (another
// employer's folder, the same stick) finds it in use and waits, and a
// temporary file is only ever emptied or removed by the one who holds it.
// Any failure starts the file again from its first line: a stick pulled out
// and put back, or another diskette, then gets a whole file.
class Export {
 public:
  Export(CaptureSession& session, const EmployerHeader& header)
      : session_(session),
        header_(header),
        files_(session.machine.files),
        finalName_(session.profile.disketteFile),
        temporaryName_(TemporaryDisketteName(finalName_)) {}
  ~Export() { Abandon(); }

  // Returns once the file is under its final name, read back whole; the
  // operator has been asked to mend every failure on the way, or the run ended.
  void Run() {
    bool retried = false;
    bool oldFileRemoved = false;
    for (;;) {
      Failure failure = Attempt();
      if (failure.code == platform::kOk) break;
      Abandon();
      if (failure.code == platform::kFileInUse) {
        TellDriveInUse(failure.reason);
        continue;
      }
      if (failure.code == platform::kDiskFull) {
        // The previous file is being replaced anyway, and the notices are safe
        // in the work file: it makes way for the new one, which then has to fit
        // alone. A diskette too small even so is one the operator can change.
        if (!oldFileRemoved && RemoveOldFile()) {
          oldFileRemoved = true;
          continue;
        }
        failure.code = platform::kDriveNotReady;
      }
      // A file that vanished from drive A (the stick pulled and put back, the
      // mount gone) is a drive fault like the pull itself.
      if (failure.code == platform::kFileNotFound) failure.code = platform::kDriveNotReady;
      session_.recovery.ErrorRecovery(failure.code, static_cast<int>(failure.statement), failure.reason);
      retried = true;
    }
    if (retried) session_.recovery.RetrySucceeded();
  }

 private:
  Failure Attempt() {
    Failure failure;
    failed_ = false;
    reason_.clear();
    // Each step runs only while the ones before it went through; Write and
    // Compare may name a statement of their own for the call that failed.
    auto step = [&](Statement statement, auto operation) {
      if (failure.code != platform::kOk) return false;
      if (int code = operation(statement); code != platform::kOk)
        failure = {code, statement, reason_.empty() ? files_.FailureReason() : reason_};
      return failure.code == platform::kOk;
    };
    step(recovery::kExportCreateTemporary,
         [&](Statement&) { return files_.Open(Place::kDriveA, temporaryName_, OpenMode::kReadWriteCreate, handle_); }) &&
        step(recovery::kExportLockTemporary, [&](Statement&) {
          int code = files_.Lock(handle_);
          held_ = code == platform::kOk;
          return code;
        }) &&
        step(recovery::kExportEmptyTemporary, [&](Statement&) { return files_.Truncate(handle_, 0); }) &&
        step(recovery::kExportReadNotices, [&](Statement& named) { return Write(named); }) &&
        step(recovery::kExportSyncTemporary, [&](Statement&) { return files_.Sync(handle_); }) &&
        step(recovery::kExportCompareFile, [&](Statement& named) { return Compare(named); }) &&
        // The name must still be this file's: a stick put back, or another
        // program that took the name meanwhile, gives a file this run never wrote.
        step(recovery::kExportCheckTemporary, [&](Statement&) {
          int code = files_.Lock(handle_);
          if (code != platform::kFileInUse) return code;
          reason_ = Reason(temporaryName_, platform::FileProblem::kFileMissing);
          return platform::kDriveNotReady;
        }) &&
        step(recovery::kExportRenameTemporary,
             [&](Statement&) { return files_.Rename(Place::kDriveA, temporaryName_, finalName_); }) &&
        step(recovery::kExportSyncFolder, [&](Statement&) { return files_.SyncDirectory(Place::kDriveA); }) &&
        step(recovery::kExportCloseTemporary, [&](Statement&) {
          held_ = false;
          int code = files_.Close(handle_);
          handle_ = -1;
          return code;
        });
    return failure;
  }

  // Writes every line at its place in blocks, keeping each block's place and
  // fingerprint for the read-back; a failed block names its own statement.
  int Write(Statement& failed) {
    LineBlocks blocks;
    Counter counter(session_.console);
    written_.clear();
    int64_t offset = 0;
    int code = platform::kOk;
    auto write = [&](Statement statement) {
      return [&, statement](std::string_view block) {
        if (code != platform::kOk) return;
        counter.Show();
        written_.push_back({offset, block.size(), Fingerprint(block)});
        code = files_.WriteAt(handle_, offset, Bytes(block));
        if (code != platform::kOk) {
          failed = statement;
          failed_ = true;
          reason_ = files_.FailureReason();
        }
        offset += static_cast<int64_t>(block.size());
      };
    };
    ForEachLine(
        session_, header_, recovery::kExportReadNotices,
        [&](const std::string& line) { blocks.Add(line, write(recovery::kExportWriteLines)); }, &counter, failed_);
    blocks.Hand(write(recovery::kExportWriteSummary));
    return code;
  }

  // Reads the file back, block by block, and compares each with the
  // fingerprint of the block that was written there. The written pages were
  // dropped from memory by the flush, so what is compared comes from the
  // diskette. A file that differs (or holds anything after the summary line)
  // is reported as a drive not ready: the operator checks the diskette and the
  // file is written again from its first line.
  int Compare(Statement& failed) {
    std::vector<uint8_t> actual(kBlockBytes + 1);
    bool same = true;
    int64_t end = 0;
    for (const WrittenBlock& block : written_) {
      size_t got = 0;
      if (int code = files_.ReadAt(handle_, block.offset, std::span(actual).first(block.size), got)) {
        failed = recovery::kExportReadForCompare;
        return code;
      }
      same = got == block.size &&
             Fingerprint({reinterpret_cast<const char*>(actual.data()), got}) == block.fingerprint;
      if (!same) break;
      end = block.offset + static_cast<int64_t>(block.size);
    }
    size_t beyond = 0;
    if (same) {
      if (int code = files_.ReadAt(handle_, end, std::span(actual).first(1), beyond)) {
        failed = recovery::kExportReadForCompare;
        return code;
      }
    }
    if (same && beyond == 0) return platform::kOk;
    reason_ = Reason(temporaryName_, platform::FileProblem::kReadBackDiffers);
    return platform::kDriveNotReady;
  }

  // Row 24's words for a fault of drive A the export finds itself.
  std::string Reason(std::string_view name, platform::FileProblem problem) const {
    return platform::FileReason(platform::Place::kDriveA, files_.FolderOf(platform::Place::kDriveA), name, problem);
  }

  // A fingerprint of a block, the standard library's hash of its bytes (64
  // bits on both machines): any change a failing diskette makes to what it
  // returns changes it, short of a chance of one in 2^64.
  static uint64_t Fingerprint(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

  // Gives up this attempt: the temporary file goes if this run holds it (no
  // temporary file stays on the stick once the program is done with it), and
  // the lock with it. Whatever fails here is the drive's, already reported:
  // these calls go to the files directly, outside the numbered steps, so
  // that the operator is not asked about the same failure twice.
  void Abandon() {
    if (handle_ < 0) return;
    // Only while the name is still this file's: another program's file may
    // have taken it meanwhile, and that one is not ours to remove.
    if (held_ && files_.Lock(handle_) == platform::kOk) files_.Remove(Place::kDriveA, temporaryName_);
    files_.Close(handle_);
    handle_ = -1;
    held_ = false;
  }

  // True when an earlier file was there and is gone. Outside the numbered
  // steps: it only makes room, and a failure leaves the write's own report.
  bool RemoveOldFile() {
    bool exists = false;
    if (files_.Exists(Place::kDriveA, finalName_, exists) != platform::kOk || !exists) return false;
    return files_.Remove(Place::kDriveA, finalName_) == platform::kOk &&
           files_.SyncDirectory(Place::kDriveA) == platform::kOk;
  }

  // Not a device failure: the other export ends by itself, so the operator
  // may try again as often as needed.
  // Row 24 says which folder is drive A and which file is held.
  void TellDriveInUse(const std::string& reason) {
    console::Console& con = session_.console;
    console::ClearRow(con, 23);
    if (!reason.empty()) console::WriteAt(con, 24, 1, std::string_view(reason).substr(0, platform::kColumns));
    console::WriteAt(con, 23, 1, "EL DRIVE A ESTA EN USO POR OTRO PROGRAMA. Oprima cualquier tecla para continuar");
    con.Beep();
    console::WaitAnyKey(con);
    console::ClearRow(con, 23);
    if (!reason.empty()) console::ClearRow(con, 24);
  }

  CaptureSession& session_;
  const EmployerHeader& header_;
  platform::Files& files_;
  std::string finalName_;
  std::string temporaryName_;
  int handle_ = -1;
  bool held_ = false;    // this run holds the temporary file's lock
  bool failed_ = false;  // a call of this attempt failed: its lines stop
  std::string reason_;   // row 24's words for this attempt's failure, when known early
  // Where each block of this attempt went, and what it held. At most one entry
  // per 64 KiB of the file, which the 16-bit notice count bounds.
  struct WrittenBlock {
    int64_t offset;
    size_t size;
    uint64_t fingerprint;
  };
  std::vector<WrittenBlock> written_;
};

void DrawScreen(CaptureSession& session) {
  console::Console& con = session.console;
  con.Normal();
  con.Clear();
  const PlacedText& title = session.profile.disketteTexts.writeScreenTitle;
  DrawTitleRow(session, title.text.empty() ? session.profile.noticeTitle : title);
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

// The first live notice that could not have been typed as it stands (a byte a
// field cannot hold, a check digit that does not match, a date out of the
// calendar), and how many such notices there are. The institute refuses a
// file with one bad field, and a stray CR LF in a name would break the file's
// lines: such a notice is shown to the operator, not written.
struct Damage {
  int first = 0;  // its notice number; 0 when every live notice passes
  std::string field;
  int count = 0;
};

Damage FindDamage(CaptureSession& session, const EmployerHeader& header) {
  Damage damage;
  const NoticeScreen* screen = session.profile.noticeScreen;
  if (screen == nullptr || !HasFileColumns(*screen)) return damage;
  const platform::Date today = session.machine.clock.Today();
  NoticeReader notices(session.workFile, header.noticeCount, recovery::kExportReadNotices);
  Record notice;
  for (int n = 1; notices.Next(notice); ++n) {
    if (IsDeleted(notice)) continue;
    std::optional<NoticeFault> fault = FirstFault(*screen, notice, today);
    if (!fault) continue;
    if (++damage.count == 1) {
      damage.first = n;
      damage.field = fault->field != nullptr ? std::string(fault->field->label) : "CONSTANTE DEL REGISTRO";
    }
  }
  return damage;
}

void ShowDamage(console::Console& con, const Damage& damage) {
  console::ShowMessageInline(con, 16, 5, console::Cp437("EL AVISO No. " + std::to_string(damage.first) +
                                                        " ESTA DAÑADO: " + damage.field));
  if (damage.count > 1)
    console::WriteAt(con, 17, 5, console::Cp437("AVISOS DAÑADOS EN TOTAL : " + std::to_string(damage.count)));
  console::WriteAt(con, 18, 5, "Corrijalo con la opcion 13 o eliminelo con la 14; no se grabo el archivo.");
  console::ShowMessageInline(con, 20, 13, " Oprima cualquier tecla para regresar al MENU PRINCIPAL ");
  con.Beep();
  console::WaitAnyKey(con);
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
    // An empty work file stays: it is the lock that keeps a second program
    // out, and leaving for the launcher removes it (leaveNoEmptyWorkFile).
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
  // Checked before the diskette is asked for: nothing reaches drive A, and
  // the work file is left as it is for the operator to mend.
  if (Damage damage = FindDamage(session, header); damage.count > 0) {
    ShowDamage(con, damage);
    return;
  }

  ShowHighlighted(con, texts.insertToWrite);
  WaitForContinue(con, 18);
  console::ClearRow(con, 16);
  console::ClearRow(con, 18);
  console::WriteAt(con, 16, 18, "GRABANDO EL REGISTRO :");
  Export(session, header).Run();

  console::WriteAt(con, 17, 17, "FINAL DE LA GRABACION");
  ShowHighlighted(con, texts.removeWritten);
  WaitForContinue(con, 21);
  const ProgramProfile& profile = session.profile;
  RebuildCopy copy;
  if (!profile.rebuildCopy.empty()) copy = [&profile](const Record& from, Record& to) { profile.RebuildCopy(from, to); };
  session.header.noticeCount = static_cast<int16_t>(session.workFile.Rebuild(header, profile.headerFiller, copy));
}

}  // namespace core
