/*
 * Runs the file layer against real temporary folders, one as the current folder and one as drive
 * A. Most tests go through calls that halve each write and can be told to fail, so the loops and
 * error codes are exercised without a faulty disk. A second file object with its own handles plays
 * the other program in the lock and rename tests. Results are often checked by reading the file
 * through a plain stream instead of the code under test.
 */
#include "platform/windows/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/device_codes.h"
#include "platform/windows/test_folder.h"

namespace platform {
namespace {

// The span does not own its bytes, so the text has to outlive the call; the tests pass string
// literals.
std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Binary mode keeps line ends and zero bytes as they are on disk. A file that cannot be opened
// reads as an empty string, just like an empty file.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Real calls, except that the chosen one answers with a chosen error.
class FailingCalls : public FileCalls {
 public:
  // 0 lets the real call through; another value is returned without touching the file.
  uint32_t writeError = 0, flushError = 0, openError = 0;
  uint32_t Open(const std::wstring& path, Access access, Disposition disposition, uintptr_t& handle) override {
    return openError != 0 ? openError : FileCalls::Open(path, access, disposition, handle);
  }
  // Ten bytes go down as 5, 2, 1, 1 and 1, so a WriteAt that stopped after its first call would
  // lose half the text. A single byte goes whole, because half of it would be 0 and read as a full
  // disk.
  uint32_t WriteAt(uintptr_t handle, int64_t offset, const void* bytes, uint32_t size, uint32_t& put) override {
    if (writeError != 0) return writeError;
    // Half of every write, as a device that takes bytes a piece at a time.
    return FileCalls::WriteAt(handle, offset, bytes, size > 1 ? size / 2 : size, put);
  }
  uint32_t Flush(uintptr_t handle) override { return flushError != 0 ? flushError : FileCalls::Flush(handle); }
};

// The order of the members matters: files is built last from the others and destroyed first, so it
// closes its handles while calls still exists and before the folders are destroyed.
struct Folders {
  TestFolder here, driveA;
  FailingCalls calls;
  WindowsFiles files{here.Path(), driveA.Path(), calls};
};

TEST(WindowsFiles, WritesAndReadsAtOffsetsContinuingShortWrites) {
  Folders f;
  int h = 0;
  ASSERT_EQ(f.files.Open(Place::kDriveA, "DATOS.TXT", OpenMode::kReadWriteCreate, h), kOk);
  EXPECT_EQ(f.files.WriteAt(h, 0, Bytes("0123456789")), kOk);
  EXPECT_EQ(f.files.WriteAt(h, 4, Bytes("ab")), kOk);
  // Writing at 12 when the file ends at 10 leaves bytes 10 and 11 as zeros, and the length becomes
  // 13.
  EXPECT_EQ(f.files.WriteAt(h, 12, Bytes("Z")), kOk);
  std::vector<uint8_t> out(20);
  size_t got = 0;
  ASSERT_EQ(f.files.ReadAt(h, 2, out, got), kOk);
  // From offset 2 of 13 bytes there are 11 to read, though 20 were asked for. The length 11 is
  // spelled out because the expected text has zero bytes inside it.
  EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(got)), std::string("23ab6789\0\0Z", 11));
  ASSERT_EQ(f.files.ReadAt(h, 40, out, got), kOk);
  EXPECT_EQ(got, 0u) << "past the end is the end, not an error";
  int64_t length = 0;
  // Keeps the first five bytes of "0123ab6789", and the "a" among them comes from the second
  // write.
  EXPECT_EQ(f.files.Truncate(h, 5), kOk);
  EXPECT_EQ(f.files.Length(h, length), kOk);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(f.files.Sync(h), kOk);
  EXPECT_EQ(f.files.Close(h), kOk);
  EXPECT_EQ(Contents(f.driveA / "DATOS.TXT"), "0123a");
}

TEST(WindowsFiles, CreateTruncateEmptiesAndReadOnlyNeedsTheFile) {
  Folders f;
  // The unnamed stream closes at the end of the statement, so it no longer holds the file when
  // Open comes.
  std::ofstream(f.here / "MOV.REI") << "old contents";
  int h = 0;
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kCreateTruncate, h), kOk);
  f.files.Close(h);
  EXPECT_EQ(Contents(f.here / "MOV.REI"), "");
  // The folder is there and only the file is missing, so this is kFileNotFound and not
  // kPathNotFound.
  EXPECT_EQ(f.files.Open(Place::kCurrentDirectory, "NADA.REI", OpenMode::kReadOnly, h), kFileNotFound);
}

TEST(WindowsFiles, RefusesNamesThatLeaveTheirPlaceOrNameADevice) {
  Folders f;
  // The mode used below creates missing files, so a name that slipped through would open or create
  // something instead of failing for another reason. "CON .TXT" covers a device name cut at a
  // space instead of a dot.
  const char* names[] = {"", "..\\MOV.REI", "..", "A\\B", "A/B", "C:MOV", "MOV?.REI", "MOV*", "A<B", "A|B",
                         "CON", "nul", "PRN.TXT", "AUX", "COM1", "lpt1.prn", "LPT9", "CONOUT$", "CON .TXT"};
  for (const char* name : names) {
    int h = 0;
    EXPECT_EQ(f.files.Open(Place::kCurrentDirectory, name, OpenMode::kReadWriteCreate, h), kBadFileName) << name;
  }
  bool exists = true;
  EXPECT_EQ(f.files.Exists(Place::kDriveA, "..\\x", exists), kBadFileName);
  // These begin like device names but are longer: what stands before the dot is "COMPANY", "LPT10"
  // and "CONSOLA".
  EXPECT_FALSE(IsDeviceName("COMPANY.TXT"));
  EXPECT_FALSE(IsDeviceName("LPT10"));
  EXPECT_FALSE(IsDeviceName("CONSOLA.TXT"));
}

TEST(WindowsFiles, AMissingDriveIsNotReadyUntilItIsThereAndTheRetryWorks) {
  TestFolder here, parent;
  FileCalls calls;
  // The parent folder exists and "USB" in it does not, which plays a drive that is not plugged in.
  std::string missing = (parent / "USB").string();
  WindowsFiles files(here.Path(), missing, calls);
  int h = 0;
  bool exists = false;
  EXPECT_EQ(files.Open(Place::kDriveA, "AVISOS.TXT", OpenMode::kCreateTruncate, h), kDriveNotReady);
  // Answering kOk with exists false would be wrong here: nobody can tell what is on a drive that
  // is away.
  EXPECT_EQ(files.Exists(Place::kDriveA, "AVISOS.TXT", exists), kDriveNotReady);
  EXPECT_EQ(files.SyncDirectory(Place::kDriveA), kDriveNotReady);
  std::filesystem::create_directory(missing);
  // The same object works once the folder appears, since it builds the path and looks at the
  // folder anew in each call.
  EXPECT_EQ(files.Open(Place::kDriveA, "AVISOS.TXT", OpenMode::kCreateTruncate, h), kOk);
  EXPECT_EQ(files.Exists(Place::kDriveA, "AVISOS.TXT", exists), kOk);
  EXPECT_TRUE(exists);
  EXPECT_EQ(files.SyncDirectory(Place::kDriveA), kOk);
}

// A file another program holds without sharing (an editor, a virus scanner)
// is access denied, for the operator to close it and retry.
TEST(WindowsFiles, AFileHeldByAnotherProgramIsAccessDeniedUntilItLetsGo) {
  Folders f;
  std::filesystem::path path = f.driveA / "AVISOS.TXT";
  // Share mode 0 refuses other opens while this handle lives, even from the same process, so the
  // test needs no second program.
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  int h = 0;
  EXPECT_EQ(f.files.Open(Place::kDriveA, "AVISOS.TXT", OpenMode::kCreateTruncate, h), kAccessDenied);
  CloseHandle(held);
  EXPECT_EQ(f.files.Open(Place::kDriveA, "AVISOS.TXT", OpenMode::kCreateTruncate, h), kOk);
}

TEST(WindowsFiles, AFullDiskEndsTheRunWhetherTheWriteOrTheFlushSaysSo) {
  struct Case {
    // A pointer to the member that holds the error, so each row chooses which call fails.
    uint32_t FailingCalls::*call;
    uint32_t error;
    Place place;
    int code;
  } cases[] = {
      {&FailingCalls::writeError, ERROR_DISK_FULL, Place::kDriveA, kDiskFull},
      {&FailingCalls::writeError, ERROR_HANDLE_DISK_FULL, Place::kCurrentDirectory, kDiskFull},
      {&FailingCalls::flushError, ERROR_DISK_FULL, Place::kDriveA, kDiskFull},
      {&FailingCalls::writeError, ERROR_WRITE_PROTECT, Place::kDriveA, kAccessDenied},
      {&FailingCalls::flushError, ERROR_NOT_READY, Place::kDriveA, kDriveNotReady},
      {&FailingCalls::openError, ERROR_NOT_READY, Place::kDriveA, kDriveNotReady},
  };
  for (const Case& c : cases) {
    // A fresh set for each row, so that neither an error set earlier nor an open file carries
    // over.
    Folders f;
    int h = 0;
    f.calls.*c.call = c.error;
    // Each step runs only if the one before it worked, so code ends as the first failure. A row
    // with flushError must get through Open and WriteAt before Sync reports it.
    int code = f.files.Open(c.place, "AVISOS.TXT", OpenMode::kReadWriteCreate, h);
    if (code == kOk) code = f.files.WriteAt(h, 0, Bytes("0123"));
    if (code == kOk) code = f.files.Sync(h);
    EXPECT_EQ(code, c.code) << "error " << c.error;
  }
}

TEST(WindowsFiles, TheLockRefusesASecondProgramUntilTheFirstCloses) {
  Folders f;
  // Windows ties these locks to the handle and not to the process, so a second object in the same
  // test is refused just as another program would be.
  WindowsFiles other(f.here.Path(), f.driveA.Path(), f.calls);
  int mine = 0, theirs = 0;
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, mine), kOk);
  ASSERT_EQ(f.files.Lock(mine), kOk);
  ASSERT_EQ(other.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, theirs), kOk);
  EXPECT_EQ(other.Lock(theirs), kFileInUse);
  // The lock covers no data: the holder's own other handles still read and write.
  int reader = 0;
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadOnly, reader), kOk);
  EXPECT_EQ(f.files.WriteAt(mine, 0, Bytes("REG")), kOk);
  std::vector<uint8_t> out(3);
  size_t got = 0;
  EXPECT_EQ(f.files.ReadAt(reader, 0, out, got), kOk);
  EXPECT_EQ(got, 3u);
  f.files.Close(mine);
  // The number theirs stayed open through the refusal, so the lock can be asked for again without
  // opening the file anew.
  EXPECT_EQ(other.Lock(theirs), kOk);
}

// The work file is rebuilt into a copy that is locked, then renamed over the
// old file while the old file's lock is still held.
TEST(WindowsFiles, RenameReplacesAFileThisProgramStillHoldsLocked) {
  Folders f;
  int oldLock = 0, newLock = 0;
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, oldLock), kOk);
  ASSERT_EQ(f.files.Lock(oldLock), kOk);
  std::ofstream(f.here / "REINVO.RAN") << "rebuilt";
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "REINVO.RAN", OpenMode::kReadWriteCreate, newLock), kOk);
  ASSERT_EQ(f.files.Lock(newLock), kOk);
  // oldLock is still open on the target. If Windows refuses the move for that reason, Rename
  // closes the handle behind oldLock and moves again.
  EXPECT_EQ(f.files.Rename(Place::kCurrentDirectory, "REINVO.RAN", "MOV.REI"), kOk);
  EXPECT_EQ(Contents(f.here / "MOV.REI"), "rebuilt");
  // The number is still answered with kOk, even if Rename has already closed the Win32 handle
  // behind it.
  EXPECT_EQ(f.files.Close(oldLock), kOk);
  // Works only because Rename changed the path kept for newLock to MOV.REI. With the old path the
  // name check would find nothing there and answer kFileInUse.
  EXPECT_EQ(f.files.Lock(newLock), kOk) << "the lock asked again under the file's new name";
  // The new file under the old name keeps this program's lock.
  WindowsFiles other(f.here.Path(), f.driveA.Path(), f.calls);
  int theirs = 0;
  ASSERT_EQ(other.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, theirs), kOk);
  EXPECT_EQ(other.Lock(theirs), kFileInUse);
}

// Another program replaced the file this handle locked: the handle's lock is
// refused and let go, and the file under the name can be locked instead.
TEST(WindowsFiles, ALockOnAFileReplacedMeanwhileIsRefusedAndTheNewFileCanBeLocked) {
  Folders f;
  WindowsFiles other(f.here.Path(), f.driveA.Path(), f.calls);
  int waiting = 0;
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, waiting), kOk);
  ASSERT_EQ(f.files.Lock(waiting), kOk);
  // The old file keeps its data under another name while this handle holds it.
  ASSERT_EQ(other.Rename(Place::kCurrentDirectory, "MOV.REI", "VIEJO.REI"), kOk);
  // The first file lives on as VIEJO.REI, so this creates a different file under the old name.
  std::ofstream(f.here / "MOV.REI") << "new";
  // The handle already counts as locked, so no new lock is asked for; the refusal comes from the
  // check that the name still leads to the same file.
  EXPECT_EQ(f.files.Lock(waiting), kFileInUse);
  int fresh = 0;
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, fresh), kOk);
  EXPECT_EQ(f.files.Lock(fresh), kOk);
}

TEST(WindowsFiles, RenameOverAFileAnotherProgramHoldsIsAccessDeniedUntilItCloses) {
  Folders f;
  WindowsFiles other(f.here.Path(), f.driveA.Path(), f.calls);
  int theirs = 0;
  ASSERT_EQ(other.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, theirs), kOk);
  std::ofstream(f.here / "REINVO.RAN") << "rebuilt";
  // The open handle belongs to the other object, so this one has nothing to let go of and the
  // first refusal is what the caller sees.
  EXPECT_EQ(f.files.Rename(Place::kCurrentDirectory, "REINVO.RAN", "MOV.REI"), kAccessDenied);
  other.Close(theirs);
  EXPECT_EQ(f.files.Rename(Place::kCurrentDirectory, "REINVO.RAN", "MOV.REI"), kOk);
}

TEST(WindowsFiles, RenameReplacesTheTargetAndRemoveAndExistsAgree) {
  Folders f;
  std::ofstream(f.here / "MOV.REI") << "old";
  std::ofstream(f.here / "REINVO.RAN") << "new";
  EXPECT_EQ(f.files.Rename(Place::kCurrentDirectory, "REINVO.RAN", "MOV.REI"), kOk);
  EXPECT_EQ(Contents(f.here / "MOV.REI"), "new");
  // Starts as true, so the false below must have been written by Exists.
  bool exists = true;
  EXPECT_EQ(f.files.Exists(Place::kCurrentDirectory, "REINVO.RAN", exists), kOk);
  EXPECT_FALSE(exists);
  EXPECT_EQ(f.files.Remove(Place::kCurrentDirectory, "MOV.REI"), kOk);
  EXPECT_EQ(f.files.Exists(Place::kCurrentDirectory, "MOV.REI", exists), kOk);
  EXPECT_FALSE(exists);
  // Removing a missing file is an error, while asking whether it exists is not.
  EXPECT_EQ(f.files.Remove(Place::kCurrentDirectory, "MOV.REI"), kFileNotFound);
  EXPECT_EQ(f.files.SyncDirectory(Place::kCurrentDirectory), kOk);
}

TEST(WindowsFiles, HandlesAreNeverReusedAfterCloseAll) {
  Folders f;
  int first = 0, second = 0;
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "UNO", OpenMode::kReadWriteCreate, first), kOk);
  f.files.CloseAll();
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "DOS", OpenMode::kReadWriteCreate, second), kOk);
  // The count goes on after CloseAll: the first file got 1 and the second gets 2, so the old
  // number finds no entry and the write below is refused.
  EXPECT_NE(first, second);
  EXPECT_EQ(f.files.WriteAt(first, 0, Bytes("x")), kDeviceIoError);
}

TEST(WindowsFiles, DriveATakesALetterAloneAsThatDrivesRoot) {
  // A null value removes the variable and L"" sets it empty; both must fall back to "A:\".
  struct Case {
    const wchar_t* value;
    std::string folder;
  } cases[] = {{nullptr, "A:\\"}, {L"", "A:\\"}, {L"E:", "E:\\"}, {L"E:\\avisos", "E:\\avisos"}};
  for (const Case& c : cases) {
    SetEnvironmentVariableW(L"DRIVE_A", c.value);
    // Built inside the loop, after the variable is set, because the constructor is what reads it.
    WindowsFiles files;
    EXPECT_EQ(files.Directory(Place::kDriveA), c.folder);
  }
  // The variable belongs to the whole process, so it is removed to keep later tests from seeing
  // the last row's value.
  SetEnvironmentVariableW(L"DRIVE_A", nullptr);
}

}  // namespace
}  // namespace platform
