#include "platform/windows/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "platform/device_codes.h"
#include "platform/file_reason.h"
#include "platform/windows/test_folder.h"
#include "platform/windows/text.h"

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

// A second process of this test program that holds a file open without
// sharing it until told to let go, as a spreadsheet or a scanner would.
class HoldingProcess {
 public:
  explicit HoldingProcess(const std::filesystem::path& file) : release_(file.string() + ".release") {
    std::filesystem::path ready = file.string() + ".ready";
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=HeldFile.IsHeldByTheProcessTheTestStarts";
    SetEnvironmentVariableW(L"HOLD_FILE", file.c_str());
    // Its report of itself is of no interest here.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = nul;
    started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process_);
    CloseHandle(nul);
    SetEnvironmentVariableW(L"HOLD_FILE", nullptr);
    for (int i = 0; started_ && i < 3000 && !std::filesystem::exists(ready); ++i) Sleep(10);
    started_ = started_ && std::filesystem::exists(ready);
  }
  ~HoldingProcess() { Release(); }
  bool Started() const { return started_; }
  void Release() {
    if (process_.hProcess == nullptr) return;
    std::ofstream(release_) << "go";
    WaitForSingleObject(process_.hProcess, 30000);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
    process_.hProcess = nullptr;
  }

 private:
  std::filesystem::path release_;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

// The second process itself: idle unless the test above started it.
TEST(HeldFile, IsHeldByTheProcessTheTestStarts) {
  wchar_t path[MAX_PATH];
  if (GetEnvironmentVariableW(L"HOLD_FILE", path, MAX_PATH) == 0) GTEST_SKIP() << "started by the test that needs it";
  HANDLE held = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::filesystem::path file(path);
  std::ofstream(file.string() + ".ready") << "held";
  for (int i = 0; i < 6000 && !std::filesystem::exists(file.string() + ".release"); ++i) Sleep(10);
  CloseHandle(held);
}

// A file another program holds without sharing it is a case of its own, not
// a disk fault: the operator is told which file, closes the program and retries.
TEST(WindowsFiles, AFileAnotherProgramHoldsIsNamedAndRetriedUntilItLetsGo) {
  struct Case {
    Place place;
    const char* name;
  } cases[] = {{Place::kCurrentDirectory, "MOV.REI"}, {Place::kDriveA, "REINGRES"}};
  for (const Case& c : cases) {
    Folders f;
    std::filesystem::path path = (c.place == Place::kDriveA ? f.driveA : f.here) / c.name;
    HoldingProcess holder(path);
    ASSERT_TRUE(holder.Started());
    int h = 0;
    EXPECT_EQ(f.files.Open(c.place, c.name, OpenMode::kReadWriteCreate, h), kHeldByAnotherProgram) << c.name;
    EXPECT_EQ(f.files.FailureReason(),
              FileReason(c.place, (c.place == Place::kDriveA ? f.driveA : f.here).Path(), c.name, FileProblem::kInUse))
        << "the folder's whole path and the file held";
    EXPECT_EQ(f.files.Open(c.place, c.name, OpenMode::kCreateTruncate, h), kHeldByAnotherProgram) << c.name;
    holder.Release();
    EXPECT_EQ(f.files.Open(c.place, c.name, OpenMode::kReadWriteCreate, h), kOk) << c.name;
  }
}

TEST(WindowsFiles, AFileHeldInTheSameProcessWithoutSharingIsHeldToo) {
  Folders f;
  std::filesystem::path path = f.driveA / "AVISOS.TXT";
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  int h = 0;
  EXPECT_EQ(f.files.Open(Place::kDriveA, "AVISOS.TXT", OpenMode::kCreateTruncate, h), kHeldByAnotherProgram);
  CloseHandle(held);
  EXPECT_EQ(f.files.Open(Place::kDriveA, "AVISOS.TXT", OpenMode::kCreateTruncate, h), kOk);
  EXPECT_EQ(f.files.FailureReason(), "") << "a later failure found by the caller has no stale reason";

  // The work folder is ".": the operator is told where that is.
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(f.here.Path());
  held = CreateFileW(L"MOV.REI", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  WindowsFiles here(".", f.driveA.Path(), f.calls);
  EXPECT_EQ(here.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, h), kHeldByAnotherProgram);
  EXPECT_EQ(here.FailureReason(), FileReason(Place::kCurrentDirectory, f.here.Path(), "MOV.REI", FileProblem::kInUse));
  EXPECT_EQ(here.FolderOf(Place::kCurrentDirectory), f.here.Path());
  CloseHandle(held);
  std::filesystem::current_path(before);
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
  WindowsFiles other(f.here.Path(), f.driveA.Path(), f.calls);
  int mine = 0, theirs = 0;
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, mine), kOk);
  ASSERT_EQ(f.files.Lock(mine), kOk);
  ASSERT_EQ(other.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, theirs), kOk);
  EXPECT_EQ(other.Lock(theirs), kFileInUse);
  EXPECT_EQ(other.FailureReason(), FileReason(Place::kCurrentDirectory, f.here.Path(), "MOV.REI", FileProblem::kInUse));
  // The lock covers no data: the holder's own other handles still read and write.
  int reader = 0;
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadOnly, reader), kOk);
  EXPECT_EQ(f.files.WriteAt(mine, 0, Bytes("REG")), kOk);
  std::vector<uint8_t> out(3);
  size_t got = 0;
  EXPECT_EQ(f.files.ReadAt(reader, 0, out, got), kOk);
  EXPECT_EQ(got, 3u);
  f.files.Close(mine);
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

// Windows replaces no file another program has open, shared or not: the
// compaction that meets one names it, for the operator to close it.
TEST(WindowsFiles, RenameOverAFileAnotherProgramHoldsNamesItUntilItCloses) {
  Folders f;
  WindowsFiles other(f.here.Path(), f.driveA.Path(), f.calls);
  int theirs = 0;
  ASSERT_EQ(other.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, theirs), kOk);
  std::ofstream(f.here / "REINVO.RAN") << "rebuilt";
  EXPECT_EQ(f.files.Rename(Place::kCurrentDirectory, "REINVO.RAN", "MOV.REI"), kHeldByAnotherProgram);
  EXPECT_EQ(f.files.FailureReason(), FileReason(Place::kCurrentDirectory, f.here.Path(), "MOV.REI", FileProblem::kInUse));
  other.Close(theirs);
  EXPECT_EQ(f.files.Rename(Place::kCurrentDirectory, "REINVO.RAN", "MOV.REI"), kOk);

  HoldingProcess holder(f.here / "MOV.REI");
  ASSERT_TRUE(holder.Started());
  std::ofstream(f.here / "REINVO.RAN") << "rebuilt again";
  EXPECT_EQ(f.files.Rename(Place::kCurrentDirectory, "REINVO.RAN", "MOV.REI"), kHeldByAnotherProgram);
  EXPECT_EQ(f.files.Remove(Place::kCurrentDirectory, "MOV.REI"), kHeldByAnotherProgram);
  holder.Release();
  EXPECT_EQ(f.files.Rename(Place::kCurrentDirectory, "REINVO.RAN", "MOV.REI"), kOk);
  EXPECT_EQ(Contents(f.here / "MOV.REI"), "rebuilt again");
}

// The rebuilt file is held open by this program itself (its lock) while it
// takes the name: a refusal for another cause is not blamed on a program.
TEST(WindowsFiles, ARenameRefusedForAnotherCauseIsNotTakenForAFileHeld) {
  Folders f;
  std::filesystem::create_directory(f.here / "MOV.REI");  // no file takes a folder's name
  std::ofstream(f.here / "REINVO.RAN") << "rebuilt";
  int newLock = 0;
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "REINVO.RAN", OpenMode::kReadWriteCreate, newLock), kOk);
  EXPECT_EQ(f.files.Rename(Place::kCurrentDirectory, "REINVO.RAN", "MOV.REI"), kAccessDenied);
  std::filesystem::remove(f.here / "MOV.REI");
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

// What a link, a junction or a second name is seen as, for the calls wine
// cannot make: everything else goes to the real files.
class SeenAsCalls : public FileCalls {
 public:
  std::optional<Identity> seenAs;
  std::vector<std::string> changes;  // SetSize and WriteAt on a refused handle would show here
  int closes = 0;
  uint32_t Describe(uintptr_t handle, Identity& identity) override {
    uint32_t error = FileCalls::Describe(handle, identity);
    if (seenAs) identity = *seenAs;
    return error;
  }
  uint32_t SetSize(uintptr_t handle, int64_t size) override {
    changes.push_back("size");
    return FileCalls::SetSize(handle, size);
  }
  uint32_t WriteAt(uintptr_t handle, int64_t offset, const void* bytes, uint32_t size, uint32_t& put) override {
    changes.push_back("write");
    return FileCalls::WriteAt(handle, offset, bytes, size, put);
  }
  uint32_t Close(uintptr_t handle) override {
    ++closes;
    return FileCalls::Close(handle);
  }
};

constexpr OpenMode kModes[] = {OpenMode::kReadWriteCreate, OpenMode::kReadOnly, OpenMode::kCreateTruncate};

TEST(WindowsFiles, RefusesALinkAJunctionAnyReparsePointADeviceAndASecondNameUntouched) {
  struct Case {
    const char* what;
    FileCalls::Identity seenAs;
    int code;
  } cases[] = {
      {"a symbolic link", {FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE, 1, true, 7, IO_REPARSE_TAG_SYMLINK},
       kNotAPlainFile},
      {"a junction", {FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, 1, true, 7, IO_REPARSE_TAG_MOUNT_POINT},
       kNotAPlainFile},
      {"a reparse point of unknown kind", {FILE_ATTRIBUTE_REPARSE_POINT, 1, true, 7, 0}, kNotAPlainFile},
      {"another link kind", {FILE_ATTRIBUTE_REPARSE_POINT, 1, true, 7, 0x20000099}, kNotAPlainFile},
      {"a file with a second name", {FILE_ATTRIBUTE_ARCHIVE, 2, true, 7}, kSecondName},
      {"a device", {0, 1, false, 0}, kNotARegularFile},
  };
  for (const Case& c : cases) {
    for (OpenMode mode : kModes) {
      TestFolder here, driveA;
      SeenAsCalls calls;
      calls.seenAs = c.seenAs;
      WindowsFiles files(here.Path(), driveA.Path(), calls);
      std::ofstream(here / "MOV.REI") << "someone else's";
      int h = 0;
      EXPECT_EQ(files.Open(Place::kCurrentDirectory, "MOV.REI", mode, h), c.code) << c.what;
      EXPECT_TRUE(calls.changes.empty()) << c.what << ": written or emptied";
      EXPECT_EQ(calls.closes, 1) << c.what << ": the handle is let go";
      EXPECT_EQ(Contents(here / "MOV.REI"), "someone else's") << c.what;
    }
  }
}

// OneDrive keeps a synced Documents folder's files as cloud files: reparse
// points that name no other file. They are the user's own files, opened as
// Windows opens them.
TEST(WindowsFiles, TakesACloudFileOfASyncedFolderAsTheFileItIs) {
  TestFolder here, driveA;
  struct CloudCalls : SeenAsCalls {
    int through = 0;
    uint32_t OpenThrough(const std::wstring& path, Access access, uintptr_t& handle) override {
      ++through;
      seenAs.reset();  // opened through, the file is seen as Windows shows it
      return FileCalls::OpenThrough(path, access, handle);
    }
  } calls;
  std::ofstream(here / "MOV.REI") << "mine";
  WindowsFiles files(here.Path(), driveA.Path(), calls);
  // The index of the real file, so that the file opened through is the one looked at.
  FileCalls plain;
  uintptr_t raw = 0;
  ASSERT_EQ(plain.Open(Widen((here / "MOV.REI").string()), FileCalls::Access::kRead, FileCalls::Disposition::kOpenExisting, raw), 0u);
  FileCalls::Identity real;
  plain.Describe(raw, real);
  plain.Close(raw);
  calls.seenAs = FileCalls::Identity{FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE, 1, true, real.index, IO_REPARSE_TAG_CLOUD};
  int h = 0;
  ASSERT_EQ(files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, h), kOk);
  EXPECT_EQ(calls.through, 1);
  std::vector<uint8_t> out(4);
  size_t got = 0;
  ASSERT_EQ(files.ReadAt(h, 0, out, got), kOk);
  EXPECT_EQ(std::string(out.begin(), out.end()), "mine");
}

TEST(WindowsFiles, RefusesAHardLinkAndAFolderUnderAFixedNameLeavingTheOtherFileWhole) {
  for (OpenMode mode : kModes) {
    Folders f;
    TestFolder elsewhere;
    std::ofstream(elsewhere / "NOMINA.XLS") << "payroll";
    ASSERT_TRUE(CreateHardLinkW((f.here / "MOV.REI").c_str(), (elsewhere / "NOMINA.XLS").c_str(), nullptr));
    ASSERT_TRUE(CreateHardLinkW((f.driveA / "REINGRES.$$$").c_str(), (elsewhere / "NOMINA.XLS").c_str(), nullptr));
    std::filesystem::create_directory(f.here / "REINVO.RAN");
    int h = 0;
    EXPECT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", mode, h), kSecondName);
    EXPECT_EQ(f.files.FailureReason(), FileReason(Place::kCurrentDirectory, f.here.Path(), "MOV.REI", FileProblem::kSecondName));
    EXPECT_EQ(f.files.Open(Place::kDriveA, "REINGRES.$$$", mode, h), kSecondName);
    EXPECT_EQ(f.files.Open(Place::kCurrentDirectory, "REINVO.RAN", mode, h), kNotARegularFile);
    EXPECT_EQ(f.files.FailureReason(),
              FileReason(Place::kCurrentDirectory, f.here.Path(), "REINVO.RAN", FileProblem::kFolderInTheWay));
    EXPECT_EQ(Contents(elsewhere / "NOMINA.XLS"), "payroll");
    // Removed, the name is the program's again.
    std::filesystem::remove(f.here / "MOV.REI");
    EXPECT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, h), kOk);
  }
}

// Where the system makes them (wine 8 answers CreateSymbolicLinkW without
// making a link, and makes no junction; the calls above stand in there).
TEST(WindowsFiles, RefusesARealSymbolicLinkAndJunctionWhereTheSystemMakesThem) {
  Folders f;
  TestFolder elsewhere;
  std::ofstream(elsewhere / "NOMINA.XLS") << "payroll";
  CreateSymbolicLinkW((f.here / "MOV.REI").c_str(), (elsewhere / "NOMINA.XLS").c_str(),
                      SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  DWORD attributes = GetFileAttributesW((f.here / "MOV.REI").c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    GTEST_SKIP() << "this system makes no symbolic links";
  for (OpenMode mode : kModes) {
    int h = 0;
    EXPECT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", mode, h), kNotAPlainFile);
  }
  EXPECT_EQ(Contents(elsewhere / "NOMINA.XLS"), "payroll");
}

// The cache a system keeps between a program and the medium: reads through a
// cached handle answer what was written, whatever the medium now holds.
class CachingCalls : public FileCalls {
 public:
  bool misaligned = false;
  int uncachedReads = 0;
  uint32_t Open(const std::wstring& path, Access access, Disposition disposition, uintptr_t& handle) override {
    uint32_t error = FileCalls::Open(path, access, disposition, handle);
    if (error == 0) paths_[handle] = path;
    return error;
  }
  uint32_t OpenUncached(const std::wstring& path, uintptr_t& handle) override {
    uint32_t error = FileCalls::OpenUncached(path, handle);
    if (error == 0) uncached_[handle] = true;
    return error;
  }
  uint32_t WriteAt(uintptr_t handle, int64_t offset, const void* bytes, uint32_t size, uint32_t& put) override {
    std::string& cached = cache_[paths_[handle]];
    if (cached.size() < static_cast<size_t>(offset) + size) cached.resize(static_cast<size_t>(offset) + size);
    cached.replace(static_cast<size_t>(offset), size, static_cast<const char*>(bytes), size);
    return FileCalls::WriteAt(handle, offset, bytes, size, put);
  }
  uint32_t ReadAt(uintptr_t handle, int64_t offset, void* into, uint32_t size, uint32_t& got) override {
    if (uncached_[handle]) {
      ++uncachedReads;
      if (offset % 4096 != 0 || size % 4096 != 0 || reinterpret_cast<uintptr_t>(into) % 4096 != 0) misaligned = true;
      return FileCalls::ReadAt(handle, offset, into, size, got);
    }
    const std::string& cached = cache_[paths_[handle]];
    std::string_view part = std::string_view(cached).substr(std::min(cached.size(), static_cast<size_t>(offset)), size);
    std::copy(part.begin(), part.end(), static_cast<char*>(into));
    got = static_cast<uint32_t>(part.size());
    return 0;
  }

 private:
  std::map<uintptr_t, std::wstring> paths_;
  std::map<uintptr_t, bool> uncached_;
  std::map<std::wstring, std::string> cache_;
};

TEST(WindowsFiles, AFlushedDisketteFileIsReadBackFromTheMediumNotTheCache) {
  TestFolder here, driveA;
  CachingCalls calls;
  WindowsFiles files(here.Path(), driveA.Path(), calls);
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += "LINEA " + std::to_string(i) + std::string(160, ' ') + "\r\n";
  int h = 0;
  ASSERT_EQ(files.Open(Place::kDriveA, "REINGRES.$$$", OpenMode::kReadWriteCreate, h), kOk);
  ASSERT_EQ(files.WriteAt(h, 0, Bytes(lines)), kOk);
  ASSERT_EQ(files.Sync(h), kOk);
  // The stick kept something else than it was given.
  std::string medium = lines;
  medium[70001] = 'X';
  std::ofstream(driveA / "REINGRES.$$$", std::ios::binary) << medium;
  std::vector<uint8_t> out(kTransferBytes + 1);
  size_t got = 0;
  ASSERT_EQ(files.ReadAt(h, 70000 - 5000, out, got), kOk);
  EXPECT_EQ(got, out.size());
  EXPECT_TRUE(std::string(out.begin(), out.end()) == medium.substr(65000, out.size())) << "the medium's bytes";
  ASSERT_EQ(files.ReadAt(h, static_cast<int64_t>(medium.size()) - 3, out, got), kOk);
  EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(got)), medium.substr(medium.size() - 3));
  EXPECT_GT(calls.uncachedReads, 0);
  EXPECT_FALSE(calls.misaligned) << "uncached reads are whole sectors at sector offsets";
  // A file of the current folder keeps its cache: only the read-back needs the medium.
  int work = 0;
  ASSERT_EQ(files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, work), kOk);
  ASSERT_EQ(files.WriteAt(work, 0, Bytes("REG")), kOk);
  ASSERT_EQ(files.Sync(work), kOk);
  int before = calls.uncachedReads;
  ASSERT_EQ(files.ReadAt(work, 0, out, got), kOk);
  EXPECT_EQ(calls.uncachedReads, before);
}

TEST(WindowsFiles, TheUncachedReadBackGivesTheBytesWrittenAtAnyOffset) {
  Folders f;
  std::string bytes;
  for (int i = 0; i < 9000; ++i) bytes += static_cast<char>('A' + i % 26);
  int h = 0;
  ASSERT_EQ(f.files.Open(Place::kDriveA, "SALARIOS.$$$", OpenMode::kReadWriteCreate, h), kOk);
  ASSERT_EQ(f.files.WriteAt(h, 0, Bytes(bytes)), kOk);
  ASSERT_EQ(f.files.Sync(h), kOk);
  struct Case {
    int64_t offset;
    size_t size, expected;
  } cases[] = {{0, 9000, 9000}, {4095, 2, 2}, {4097, 8000, 4903}, {8999, 1, 1}, {9000, 1, 0}, {20000, 10, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> out(c.size);
    size_t got = 99;
    ASSERT_EQ(f.files.ReadAt(h, c.offset, out, got), kOk) << c.offset;
    ASSERT_EQ(got, c.expected) << c.offset;
    EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(got)),
              bytes.substr(std::min<size_t>(bytes.size(), static_cast<size_t>(c.offset)), c.expected))
        << c.offset;
  }
  // Written again, the file is read as written until it is flushed again.
  ASSERT_EQ(f.files.WriteAt(h, 0, Bytes("zz")), kOk);
  std::vector<uint8_t> out(2);
  size_t got = 0;
  ASSERT_EQ(f.files.ReadAt(h, 0, out, got), kOk);
  EXPECT_EQ(std::string(out.begin(), out.end()), "zz");
}

// Row 24 names the folder that plays the place and what is wrong with it, in
// the words the Linux files use.
TEST(WindowsFiles, Row24NamesTheFolderAndWhatIsWrongAsOnLinux) {
  struct Case {
    const char* what;
    uint32_t FailingCalls::*call;
    uint32_t error;
    FileProblem problem;
  } cases[] = {
      {"a write-protected stick", &FailingCalls::writeError, ERROR_WRITE_PROTECT, FileProblem::kReadOnly},
      {"no right to write", &FailingCalls::openError, ERROR_ACCESS_DENIED, FileProblem::kNoPermission},
      {"a full stick", &FailingCalls::flushError, ERROR_DISK_FULL, FileProblem::kFull},
      {"a stick that does not answer", &FailingCalls::writeError, ERROR_NOT_READY, FileProblem::kNotResponding},
  };
  for (const Case& c : cases) {
    Folders f;
    f.calls.*c.call = c.error;
    int h = 0;
    int code = f.files.Open(Place::kDriveA, "REINGRES.$$$", OpenMode::kReadWriteCreate, h);
    if (code == kOk) code = f.files.WriteAt(h, 0, Bytes("0123"));
    if (code == kOk) code = f.files.Sync(h);
    EXPECT_NE(code, kOk) << c.what;
    EXPECT_EQ(f.files.FailureReason(), FileReason(Place::kDriveA, f.driveA.Path(), "REINGRES.$$$", c.problem)) << c.what;
  }
  TestFolder here, parent;
  FileCalls calls;
  WindowsFiles missing(here.Path(), (parent / "USB").string(), calls);
  int h = 0;
  EXPECT_EQ(missing.Open(Place::kDriveA, "REINGRES.$$$", OpenMode::kReadWriteCreate, h), kDriveNotReady);
  EXPECT_EQ(missing.FailureReason(),
            FileReason(Place::kDriveA, (parent / "USB").string(), "REINGRES.$$$", FileProblem::kFolderMissing));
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

TEST(WindowsFiles, DriveATakesALetterAloneAsThatDrivesRootAndNothingAsToBeFound) {
  struct Case {
    const wchar_t* value;
    std::string folder;
  } cases[] = {{nullptr, ""}, {L"", ""}, {L"E:", "E:\\"}, {L"E:\\avisos", "E:\\avisos"}};
  for (const Case& c : cases) {
    SetEnvironmentVariableW(L"DRIVE_A", c.value);
    WindowsFiles files;
    EXPECT_EQ(files.Directory(Place::kDriveA), c.folder);
  }
  SetEnvironmentVariableW(L"DRIVE_A", nullptr);
}

// Told that drive A cannot be chosen, the operator sets DRIVE_A and retries
// without leaving the program.
TEST(WindowsFiles, ADriveASetWhileItIsBeingFoundIsTakenAtTheRetry) {
  TestFolder stick;
  SetEnvironmentVariableW(L"DRIVE_A", nullptr);
  WindowsFiles files;
  ASSERT_EQ(files.Directory(Place::kDriveA), "");
  SetEnvironmentVariableW(L"DRIVE_A", std::filesystem::path(stick.Path()).c_str());
  int h = 0;
  EXPECT_EQ(files.Open(Place::kDriveA, "REINGRES.$$$", OpenMode::kReadWriteCreate, h), kOk);
  EXPECT_TRUE(std::filesystem::exists(stick / "REINGRES.$$$"));
  files.CloseAll();
  SetEnvironmentVariableW(L"DRIVE_A", nullptr);
}

// The drives of a PC as the test says, each removable one with or without a
// medium; the files themselves go to a real folder standing for the drive.
class DriveCalls : public FileCalls {
 public:
  std::string drives;           // letters of the drives there are, "CDE"
  std::string removable;        // of those, the removable ones
  std::string withMedium;       // of those, the ones with a medium in
  std::string folder;           // where every drive's files really go
  uint32_t LogicalDrives() override {
    uint32_t mask = 0;
    for (char letter : drives) mask |= 1u << (letter - 'A');
    return mask;
  }
  uint32_t DriveKind(const std::wstring& root) override {
    return removable.find(static_cast<char>(root[0])) != std::string::npos ? DRIVE_REMOVABLE : DRIVE_FIXED;
  }
  bool HasMedium(const std::wstring& root) override {
    return withMedium.find(static_cast<char>(root[0])) != std::string::npos;
  }
  uint32_t Open(const std::wstring& path, Access access, Disposition disposition, uintptr_t& handle) override {
    opened.push_back(Narrow(path.substr(0, 3)));
    return FileCalls::Open(Real(path), access, disposition, handle);
  }
  uint32_t Attributes(const std::wstring& path, bool& isFolder) override {
    return FileCalls::Attributes(Real(path), isFolder);
  }
  uint32_t Move(const std::wstring& from, const std::wstring& to) override {
    return FileCalls::Move(Real(from), Real(to));
  }
  std::vector<std::string> opened;  // the drive root of every open

 private:
  std::wstring Real(const std::wstring& path) const {
    return path.size() >= 3 && path[1] == L':' && path[0] != L'C' && path[2] == L'\\'
               ? std::filesystem::path(folder).wstring() + path.substr(2)
               : path;
  }
};

TEST(WindowsFiles, DriveAIsFoundAsAOrTheOneRemovableDriveWithAMedium) {
  struct Case {
    const char* what;
    std::string drives, removable, withMedium;
    int code;
    std::string root;  // the drive used
    std::string reason;
  } cases[] = {
      {"a PC with A:", "ACE", "AE", "E", kOk, "A:\\", ""},
      {"one stick", "CDE", "E", "E", kOk, "E:\\", ""},
      {"one stick beside an empty card reader", "CDEF", "EF", "F", kOk, "F:\\", ""},
      {"no stick", "CD", "", "", kDriveNotReady, "", "No hay unidad A: ni memoria USB con medio: inserte la memoria USB"},
      {"an empty card reader", "CE", "E", "", kDriveNotReady, "", "No hay unidad A: ni memoria USB con medio: inserte la memoria USB"},
      {"two sticks", "CEG", "EG", "EG", kDriveNotReady, "",
       "Hay varias memorias USB (E: G:): deje una o elija DRIVE_A en LEAME.TXT"},
  };
  for (const Case& c : cases) {
    TestFolder here, stick;
    DriveCalls calls;
    calls.drives = c.drives;
    calls.removable = c.removable;
    calls.withMedium = c.withMedium;
    calls.folder = stick.Path();
    WindowsFiles files(here.Path(), "", calls);
    int h = 0;
    EXPECT_EQ(files.Open(Place::kDriveA, "REINGRES.$$$", OpenMode::kReadWriteCreate, h), c.code) << c.what;
    EXPECT_EQ(files.FailureReason(), c.reason) << c.what;
    EXPECT_LE(files.FailureReason().size(), 80u) << c.what;
    if (c.code == kOk) {
      ASSERT_FALSE(calls.opened.empty()) << c.what;
      for (const std::string& root : calls.opened) EXPECT_EQ(root, c.root) << c.what;
      EXPECT_EQ(files.Directory(Place::kDriveA), c.root) << c.what;
    } else {
      EXPECT_TRUE(calls.opened.empty()) << c.what;
      bool exists = false;
      EXPECT_EQ(files.Exists(Place::kDriveA, "REINGRES", exists), kDriveNotReady) << c.what;
      EXPECT_EQ(files.SyncDirectory(Place::kDriveA), kDriveNotReady) << c.what;
    }
  }
}

TEST(WindowsFiles, AFoundDriveAStaysWhileItsFileIsOpenAndIsFoundAgainAfter) {
  TestFolder here, stick;
  DriveCalls calls;
  calls.drives = "CE";
  calls.removable = calls.withMedium = "EF";
  calls.folder = stick.Path();
  WindowsFiles files(here.Path(), "", calls);
  int h = 0;
  ASSERT_EQ(files.Open(Place::kDriveA, "REINGRES.$$$", OpenMode::kReadWriteCreate, h), kOk);
  calls.drives = "CEF";  // a second stick put in during the export
  EXPECT_EQ(files.Rename(Place::kDriveA, "REINGRES.$$$", "REINGRES"), kOk);
  EXPECT_EQ(files.Close(h), kOk);
  bool exists = false;
  EXPECT_EQ(files.Exists(Place::kDriveA, "REINGRES", exists), kDriveNotReady);
  calls.drives = "CF";  // the first one taken out
  EXPECT_EQ(files.Exists(Place::kDriveA, "REINGRES", exists), kOk);
  EXPECT_EQ(files.Directory(Place::kDriveA), "F:\\");
}

}  // namespace
}  // namespace platform
