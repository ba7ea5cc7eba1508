// Option 2 against the real file system: drive A taken away before and during
// the export, filled up, made read-only. Each time the operator's retry, or a
// later export, gives the whole file, and the work file keeps every notice.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/diskette_file.h"
#include "core/notice_lines.h"
#include "core/printing.h"
#include "platform/file_reason.h"
#include "platform/linux/files.h"
#include "platform/linux/test_folder.h"
#include "platform/virtual/virtual_machine.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using platform::Keys;

std::string Line(const EmployerHeader& h, const Record& n) { return h.registration + "|" + n.Field(0, 10); }

ProgramProfile Profile() {
  ProgramProfile p;
  p.shortName = "PROBADOR";
  p.workFile = "WORK.TST";
  p.rebuildFile = "REBUILD.TST";
  p.disketteFile = "LINEAS.DAT";
  p.termination = {"PROBADOR", "AVISOS DE PRUEBA", "Programa: PROBADOR", false};
  p.overrides.disketteLine = Line;
  return p;
}

std::string Read(const std::string& path) { return platform::FileBytes(path); }

// The operator's key runs `fix` first: the diskette put back, space made.
class Operator : public platform::Keyboard {
 public:
  explicit Operator(platform::Keyboard& keys) : keys_(keys) {}
  std::string Poll() override { return keys_.Poll(); }
  std::string Wait() override {
    if (fix) fix();
    return keys_.Wait();
  }
  std::function<void()> fix;

 private:
  platform::Keyboard& keys_;
};

// Real files, with a moment to act after the n-th write to drive A.
class Files : public platform::LinuxFiles {
 public:
  using LinuxFiles::LinuxFiles;
  int Open(platform::Place place, std::string_view name, platform::OpenMode mode, int& handle) override {
    int code = LinuxFiles::Open(place, name, mode, handle);
    if (code == 0 && place == platform::Place::kDriveA) driveHandles.push_back(handle);
    return code;
  }
  int WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) override {
    int code = LinuxFiles::WriteAt(handle, offset, bytes);
    bool onDrive = std::find(driveHandles.begin(), driveHandles.end(), handle) != driveHandles.end();
    if (onDrive && afterWrite && --writesBefore == 0) afterWrite();
    return code;
  }
  std::vector<int> driveHandles;
  int writesBefore = 0;
  std::function<void()> afterWrite;
};

constexpr int kNotices = 4000;  // two blocks of lines

struct RealRun {
  explicit RealRun(const std::string& root, platform::KeyScript keys)
      : vm(std::move(keys)),
        keys(vm.keyboard),
        files(root, root + "/A"),
        machine{vm.screen, this->keys, vm.speaker, vm.clock, files, vm.printer, vm.programs},
        con(vm.screen, this->keys),
        recovery(con, machine, profile.termination),
        workFile(files, recovery, profile.workFile, profile.rebuildFile),
        session(machine, con, profile, recovery, workFile),
        root(root) {}

  static void MakeWorkFile(const std::string& root, int deletedEvery = 7) {
    EmployerHeader h;
    h.registration = "A123456789";
    h.noticeCount = kNotices;
    std::ofstream out(root + "/WORK.TST", std::ios::binary);
    out << EncodeHeader(h, "").bytes;
    for (int i = 1; i <= kNotices; ++i) {
      Record r;
      if (i % deletedEvery != 0) r.Set(0, 10, std::to_string(1000000000 + i));
      out << r.bytes;
    }
  }
  void Go() {
    session.recordCount = kNotices + 1;
    DisketteFileProcedure(session);
  }
  // The file a complete export leaves: every live notice, then the summary.
  static std::string Expected() {
    std::string bytes;
    int live = 0;
    for (int i = 1; i <= kNotices; ++i) {
      if (i % 7 == 0) continue;
      bytes += "A123456789|" + std::to_string(1000000000 + i) + "\r\n";
      ++live;
    }
    return bytes + SummaryLine(EmployerHeader{}, live) + "\r\n";
  }
  std::string Diskette() const { return fs::exists(root + "/A/LINEAS.DAT") ? Read(root + "/A/LINEAS.DAT") : "<none>"; }

  ProgramProfile profile = Profile();
  platform::VirtualMachine vm;
  Operator keys;
  Files files;
  platform::Machine machine;
  console::Console con;
  recovery::Recovery recovery;
  WorkFile workFile;
  CaptureSession session;
  std::string root;
};

// Whether the operator is being asked something on row 23 (a device message).
bool Asked(const RealRun& run) { return run.vm.screen.Text(23, 1) != std::string(80, ' '); }

constexpr uintmax_t kWholeWorkFile = (kNotices + 1) * kRecordLength;

TEST(DisketteFileOnDisk, ADriveThatIsNotThereIsWaitedFor) {
  platform::ScratchFolder folder;
  RealRun::MakeWorkFile(folder.Path());
  RealRun run(folder.Path(), Keys("S\rS") + Keys("x") + Keys("s"));
  run.keys.fix = [&] { fs::create_directories(folder.Sub("A")); };
  run.Go();
  EXPECT_EQ(run.Diskette(), RealRun::Expected());
  EXPECT_EQ(run.vm.keyboard.Remaining(), 0u);
}

TEST(DisketteFileOnDisk, ADriveTakenAwayHalfWayGetsTheWholeFileOnceItIsBack) {
  platform::ScratchFolder folder;
  fs::create_directories(folder.Sub("A"));
  RealRun::MakeWorkFile(folder.Path());
  RealRun run(folder.Path(), Keys("S\rS") + Keys("x") + Keys("s"));
  run.files.writesBefore = 1;
  run.files.afterWrite = [&] { fs::rename(folder.Sub("A"), folder.Sub("away")); };
  run.keys.fix = [&] {
    if (fs::exists(folder.Sub("away"))) fs::rename(folder.Sub("away"), folder.Sub("A"));
  };
  run.Go();
  EXPECT_EQ(run.Diskette(), RealRun::Expected());
  EXPECT_FALSE(fs::exists(folder.Sub("A/LINEAS.$$$")));
  EXPECT_EQ(run.vm.keyboard.Remaining(), 0u);
  EXPECT_LT(fs::file_size(folder.Sub("WORK.TST")), kWholeWorkFile);  // rebuilt without the deleted notices
}

// The stick pulled during the export and put back, or its mount dropped: the
// file the export was writing is gone from drive A. That is a drive fault like
// the pull; the retry writes the file again from its first line.
TEST(DisketteFileOnDisk, AFileThatVanishedFromDriveAIsADriveFaultAndTheRetryWritesItWhole) {
  static const struct {
    const char* what;
    bool mount;
  } cases[] = {{"the folder removed, then made again", false}, {"the mount dropped, its point left", true}};
  for (const auto& c : cases) {
    platform::ScratchFolder folder;
    if (c.mount && !folder.MountSmall("A", 1024 * 1024)) GTEST_SKIP() << "no mounting here";
    fs::create_directories(folder.Sub("A"));
    RealRun::MakeWorkFile(folder.Path());
    RealRun run(folder.Path(), Keys("S\rS") + Keys("x") + Keys("s"));
    run.files.writesBefore = 1;
    run.files.afterWrite = [&] {
      if (c.mount) {
        ::umount2(folder.Sub("A").c_str(), MNT_DETACH);
      } else {
        fs::remove_all(folder.Sub("A"));
      }
    };
    std::string asked;
    run.keys.fix = [&] {
      if (!Asked(run) || !asked.empty()) return;
      asked = run.vm.screen.Text(23, 1);
      fs::create_directories(folder.Sub("A"));
    };
    run.Go();
    EXPECT_EQ(asked.substr(0, 25), "VERIFIQUE UNIDAD DE DISCO") << c.what << "\n" << run.vm.screen.Dump();
    EXPECT_EQ(run.Diskette(), RealRun::Expected()) << c.what;
    EXPECT_FALSE(fs::exists(folder.Sub("A/LINEAS.$$$"))) << c.what;
    EXPECT_EQ(run.vm.keyboard.Remaining(), 0u) << c.what;
  }
}

// Option 2 run again on the diskette that holds the previous export: the new
// file has to fit alone, not beside the old one.
TEST(DisketteFileOnDisk, ANearlyFullDisketteTakesTheNewFileInPlaceOfTheOld) {
  platform::ScratchFolder folder;
  if (!folder.MountSmall("A", 256 * 1024)) GTEST_SKIP() << "no mounting here";
  RealRun::MakeWorkFile(folder.Path(), 1000000);  // nothing deleted: the file stays the same
  const uintmax_t size = [&] {
    RealRun first(folder.Path(), Keys("S\rSs"));
    first.Go();
    return fs::file_size(folder.Sub("A/LINEAS.DAT"));
  }();
  ASSERT_GT(size, 64u * 1024);
  {
    // Room for one file, not for two.
    std::ofstream filler(folder.Sub("A/FILLER"), std::ios::binary);
    filler << std::string(256 * 1024 - 2 * size + 16 * 1024, 'x');
  }
  RealRun again(folder.Path(), Keys("S\rSs"));
  again.Go();
  EXPECT_EQ(fs::file_size(folder.Sub("A/LINEAS.DAT")), size);
  EXPECT_FALSE(fs::exists(folder.Sub("A/LINEAS.$$$")));
  EXPECT_EQ(again.vm.keyboard.Remaining(), 0u) << again.vm.screen.Dump();
  EXPECT_EQ(again.vm.screen.Text(23, 1), std::string(80, ' ')) << "no message was needed";
}

// No room even for the new file: the operator is asked for another diskette
// (here, room is made), and nothing of the attempt stays on the full one.
TEST(DisketteFileOnDisk, ADisketteWithNoRoomForTheFileIsAskedForAgainAndKeepsNoTemporaryFile) {
  platform::ScratchFolder folder;
  if (!folder.MountSmall("A", 256 * 1024)) GTEST_SKIP() << "no mounting here";
  RealRun::MakeWorkFile(folder.Path());
  {
    std::ofstream filler(folder.Sub("A/FILLER"), std::ios::binary);
    filler << std::string(200 * 1024, 'x');
  }
  RealRun run(folder.Path(), Keys("S\rS") + Keys("x") + Keys("s"));
  bool temporaryWhileAsked = true;
  std::string asked;
  run.keys.fix = [&] {
    if (!Asked(run) || !asked.empty()) return;
    asked = run.vm.screen.Text(23, 1);
    temporaryWhileAsked = fs::exists(folder.Sub("A/LINEAS.$$$"));
    fs::remove(folder.Sub("A/FILLER"));
  };
  run.Go();
  EXPECT_EQ(asked.substr(0, 25), "VERIFIQUE UNIDAD DE DISCO") << run.vm.screen.Dump();
  EXPECT_FALSE(temporaryWhileAsked);
  EXPECT_EQ(run.Diskette(), RealRun::Expected());
  EXPECT_FALSE(fs::exists(folder.Sub("A/LINEAS.$$$")));
  EXPECT_EQ(fs::file_size(folder.Sub("WORK.TST")) < kWholeWorkFile, true);
}

// Two employers' folders, one stick: each export holds drive A for its whole
// write, read-back and rename, and reports only a file it wrote itself.
TEST(DisketteFileOnDisk, TwoProgramsSharingDriveAExportOneAtATime) {
  platform::ScratchFolder folder;
  fs::create_directories(folder.Sub("A"));
  fs::create_directories(folder.Sub("other"));
  RealRun::MakeWorkFile(folder.Path());
  // The other program is half way through its own export.
  platform::LinuxFiles other(folder.Sub("other"), folder.Sub("A"));
  int theirs = -1;
  ASSERT_EQ(other.Open(platform::Place::kDriveA, "LINEAS.$$$", platform::OpenMode::kReadWriteCreate, theirs), 0);
  ASSERT_EQ(other.Lock(theirs), 0);
  const std::string half = "B987654321|2000000001\r\n";
  ASSERT_EQ(other.WriteAt(theirs, 0, {reinterpret_cast<const uint8_t*>(half.data()), half.size()}), 0);

  RealRun run(folder.Path(), Keys("S\rS") + Keys("x") + Keys("s"));
  std::string asked, theirsWhileAsked;
  run.keys.fix = [&] {
    if (!Asked(run) || !asked.empty()) return;
    asked = run.vm.screen.Text(23, 1);
    theirsWhileAsked = Read(folder.Sub("A/LINEAS.$$$"));
    // The other export ends: its file takes the final name.
    fs::rename(folder.Sub("A/LINEAS.$$$"), folder.Sub("A/LINEAS.DAT"));
    other.Close(theirs);
  };
  run.Go();
  EXPECT_EQ(asked, "EL DRIVE A ESTA EN USO POR OTRO PROGRAMA. Oprima cualquier tecla para continuar ")
      << run.vm.screen.Dump();
  EXPECT_EQ(theirsWhileAsked, half) << "the other program's file was left alone";
  EXPECT_EQ(run.Diskette(), RealRun::Expected());
  EXPECT_FALSE(fs::exists(folder.Sub("A/LINEAS.$$$")));
}

// The name taken from under a running export (its file gone, another program's
// in its place) is never renamed and reported as this run's.
TEST(DisketteFileOnDisk, AnExportWhoseFileWasReplacedWritesItsOwnAgain) {
  platform::ScratchFolder folder;
  fs::create_directories(folder.Sub("A"));
  fs::create_directories(folder.Sub("other"));
  RealRun::MakeWorkFile(folder.Path());
  platform::LinuxFiles other(folder.Sub("other"), folder.Sub("A"));
  int theirs = -1;
  RealRun run(folder.Path(), Keys("S\rS") + Keys("x") + Keys("y") + Keys("s"));
  run.files.writesBefore = 1;
  run.files.afterWrite = [&] {
    fs::remove(folder.Sub("A/LINEAS.$$$"));
    other.Open(platform::Place::kDriveA, "LINEAS.$$$", platform::OpenMode::kReadWriteCreate, theirs);
    other.Lock(theirs);
    std::ofstream(folder.Sub("A/LINEAS.$$$"), std::ios::binary) << "THE OTHER EMPLOYER";
  };
  std::vector<std::string> asked;
  run.keys.fix = [&] {
    if (!Asked(run)) return;
    asked.push_back(run.vm.screen.Text(23, 1, 25));
    if (asked.size() == 2) {
      fs::rename(folder.Sub("A/LINEAS.$$$"), folder.Sub("A/OTRO.DAT"));
      other.Close(theirs);
    }
  };
  run.Go();
  ASSERT_GE(asked.size(), 2u) << run.vm.screen.Dump();
  EXPECT_EQ(asked[0], "VERIFIQUE UNIDAD DE DISCO");
  EXPECT_EQ(asked[1], "EL DRIVE A ESTA EN USO PO");
  EXPECT_EQ(run.Diskette(), RealRun::Expected());
  EXPECT_EQ(Read(folder.Sub("A/OTRO.DAT")), "THE OTHER EMPLOYER");
}

// A second name (a hard link) under the temporary name on drive A, or under
// the rebuild name in the work folder, is refused until the operator removes
// it; the file under its other name is never written.
TEST(DisketteFileOnDisk, AHardLinkUnderTheTemporaryOrTheRebuildNameIsRefusedAndItsOtherFileKept) {
  static const struct {
    const char* linked;  // under the scratch folder
    const char* name;
    platform::Place place;
    bool askedAtOpen;  // the work file's opening looks for a rewrite to finish there
  } cases[] = {
      {"A/LINEAS.$$$", "LINEAS.$$$", platform::Place::kDriveA, false},
      {"REBUILD.TST", "REBUILD.TST", platform::Place::kCurrentDirectory, true},
  };
  for (const auto& c : cases) {
    platform::ScratchFolder folder;
    fs::create_directories(folder.Sub("A"));
    fs::create_directories(folder.Sub("elsewhere"));
    RealRun::MakeWorkFile(folder.Path());
    std::ofstream(folder.Sub("elsewhere/PAYROLL"), std::ios::binary) << "THE OTHER FILE";
    fs::create_hard_link(folder.Sub("elsewhere/PAYROLL"), folder.Sub(c.linked));
    RealRun run(folder.Path(), c.askedAtOpen ? Keys("x") + Keys("S\rS") + Keys("s") : Keys("S\rS") + Keys("x") + Keys("s"));
    std::string row23, row24;
    run.keys.fix = [&] {
      if (!Asked(run) || !row23.empty()) return;
      row23 = run.vm.screen.Text(23, 1);
      row24 = run.vm.screen.Text(24, 1);
      fs::remove(folder.Sub(c.linked));
    };
    run.Go();
    std::string expected = "ARCHIVO RECHAZADO: TIENE OTRO NOMBRE (ENLACE DURO). Quitelo y oprima una tecla";
    std::string reason = platform::FileReason(c.place, run.files.FolderOf(c.place), c.name, platform::FileProblem::kSecondName);
    expected.resize(80, ' ');
    reason.resize(80, ' ');
    EXPECT_EQ(row23, expected) << c.name << "\n" << run.vm.screen.Dump();
    EXPECT_EQ(row24, reason) << c.name;
    EXPECT_EQ(Read(folder.Sub("elsewhere/PAYROLL")), "THE OTHER FILE") << c.name;
    EXPECT_EQ(run.Diskette(), RealRun::Expected()) << c.name;
    EXPECT_LT(fs::file_size(folder.Sub("WORK.TST")), kWholeWorkFile) << c.name << ": rebuilt";
    EXPECT_EQ(run.vm.keyboard.Remaining(), 0u) << c.name;
  }
}

// A folder under the diskette file's name is no file to write or to list: the
// operator is told what it is, removes it, and the step goes on.
TEST(DisketteFileOnDisk, AFolderUnderTheDisketteNameIsNamedAndRetriedOnceRemoved) {
  static const struct {
    const char* option;
    platform::KeyScript keys;
  } cases[] = {{"2", Keys("S\rS") + Keys("x") + Keys("s")}, {"3", Keys("s") + Keys("x") + Keys("y")}};
  for (const auto& c : cases) {
    platform::ScratchFolder folder;
    fs::create_directories(folder.Sub("A/LINEAS.DAT"));
    RealRun::MakeWorkFile(folder.Path());
    RealRun run(folder.Path(), c.keys);
    std::string row23, row24;
    run.keys.fix = [&] {
      if (!Asked(run) || !row23.empty()) return;
      row23 = run.vm.screen.Text(23, 1);
      row24 = run.vm.screen.Text(24, 1);
      fs::remove(folder.Sub("A/LINEAS.DAT"));
    };
    if (std::string(c.option) == "2") {
      run.Go();
      EXPECT_EQ(run.Diskette(), RealRun::Expected());
    } else {
      PrintingProcedure(run.session);
      EXPECT_EQ(run.vm.printer.paper, "") << "nothing to list once it is gone";
    }
    std::string expected = "ARCHIVO RECHAZADO: NO ES UN ARCHIVO COMUN. Quitelo y oprima cualquier tecla";
    std::string reason = "DRIVE A (CARPETA " + folder.Sub("A") + "): LINEAS.DAT ES UNA CARPETA";
    expected.resize(80, ' ');
    reason.resize(80, ' ');
    EXPECT_EQ(row23, expected) << "option " << c.option << "\n" << run.vm.screen.Dump();
    EXPECT_EQ(row24, reason) << "option " << c.option;
    EXPECT_EQ(run.vm.keyboard.Remaining(), 0u) << "option " << c.option;
  }
}

// Each fault of drive A the operator can mend is named on row 24 under the
// request: which folder plays drive A and what is wrong with it.
TEST(DisketteFileOnDisk, EachDriveAFaultNamesTheFolderAndWhatIsWrongOnRow24) {
  static const struct {
    const char* what;
    std::string row23;
    std::string problem;  // after the folder
  } cases[] = {
      {"missing", "VERIFIQUE UNIDAD DE DISCO. Oprima cualquier tecla para continuar", "NO EXISTE"},
      {"read-only", "VERIFIQUE UNIDAD DE DISCO. Oprima cualquier tecla para continuar", "ES DE SOLO LECTURA"},
      {"full", "VERIFIQUE UNIDAD DE DISCO. Oprima cualquier tecla para continuar", "NO HAY ESPACIO PARA EL ARCHIVO"},
      {"in use", "EL DRIVE A ESTA EN USO POR OTRO PROGRAMA. Oprima cualquier tecla para continuar",
       "LINEAS.$$$ LO USA OTRO PROGRAMA"},
  };
  for (const auto& c : cases) {
    const std::string what = c.what;
    platform::ScratchFolder folder;
    RealRun::MakeWorkFile(folder.Path());
    platform::LinuxFiles other(folder.Sub("other"), folder.Sub("A"));
    int theirs = -1;
    std::function<void()> mend;
    if (what == "missing") {
      mend = [&] { fs::create_directories(folder.Sub("A")); };
    } else if (what == "read-only") {
      if (::geteuid() != 0 || !folder.MakeReadOnly("A")) continue;  // taken off again by root alone
      mend = [&] { ::mount(nullptr, folder.Sub("A").c_str(), nullptr, MS_REMOUNT | MS_BIND, nullptr); };
    } else if (what == "full") {
      if (!folder.MountSmall("A", 256 * 1024)) continue;
      std::ofstream(folder.Sub("A/FILLER"), std::ios::binary) << std::string(200 * 1024, 'x');
      mend = [&] { fs::remove(folder.Sub("A/FILLER")); };
    } else {
      fs::create_directories(folder.Sub("A"));
      ASSERT_EQ(other.Open(platform::Place::kDriveA, "LINEAS.$$$", platform::OpenMode::kReadWriteCreate, theirs), 0);
      ASSERT_EQ(other.Lock(theirs), 0);
      mend = [&] {
        fs::remove(folder.Sub("A/LINEAS.$$$"));
        other.Close(theirs);
      };
    }
    RealRun run(folder.Path(), Keys("S\rS") + Keys("x") + Keys("s"));
    std::string row23, row24;
    run.keys.fix = [&] {
      if (!Asked(run) || !row23.empty()) return;
      row23 = run.vm.screen.Text(23, 1);
      row24 = run.vm.screen.Text(24, 1);
      mend();
    };
    run.Go();
    row23.resize(80, ' ');
    std::string expected = c.row23, reason = "DRIVE A (CARPETA " + folder.Sub("A") + "): " + c.problem;
    ASSERT_LE(reason.size(), 80u) << "the whole folder fits";
    expected.resize(80, ' ');
    reason.resize(80, ' ');
    EXPECT_EQ(row23, expected) << what << "\n" << run.vm.screen.Dump();
    EXPECT_EQ(row24, reason) << what;
    EXPECT_EQ(run.vm.screen.Text(24, 1), std::string(80, ' ')) << what << ": the reason goes with the request";
    EXPECT_EQ(run.Diskette(), RealRun::Expected()) << what;
  }
}

TEST(DisketteFileOnDisk, AWriteProtectedDriveIsRetriedOnceTheProtectionIsOff) {
  platform::ScratchFolder folder;
  if (!folder.MakeReadOnly("A")) GTEST_SKIP() << "no way to make a folder read-only here";
  RealRun::MakeWorkFile(folder.Path());
  RealRun run(folder.Path(), Keys("S\rS") + Keys("x") + Keys("s"));
  bool writable = false;
  run.keys.fix = [&] {
    if (!writable && run.vm.screen.Text(23, 1).find("VERIFIQUE UNIDAD DE DISCO") != std::string::npos)
      writable = ::mount(nullptr, folder.Sub("A").c_str(), nullptr, MS_REMOUNT | MS_BIND, nullptr) == 0;
  };
  if (::geteuid() != 0) GTEST_SKIP() << "the protection can be taken off only by root here";
  run.Go();
  ASSERT_TRUE(writable);
  EXPECT_EQ(run.Diskette(), RealRun::Expected());
}

}  // namespace
}  // namespace core
