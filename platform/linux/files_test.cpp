#include "platform/linux/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>
#include <iterator>

#include "platform/device_codes.h"
#include "platform/file_reason.h"
#include "platform/linux/test_folder.h"

namespace platform {
namespace {

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A missing file also reads as empty here, so comparing with "" shows only that no bytes are
// there, not that the file exists.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Folders {
  Folders() : files(scratch.Path(), scratch.Sub("A")) {}
  // Declared ahead of files, whose constructor takes its paths; it also outlives files, whose
  // destructor still closes handles in the folder.
  ScratchFolder scratch;
  LinuxFiles files;
};

TEST(LinuxFiles, WritesAndReadsWholeSpansAtTheirOffsets) {
  Folders f;
  int h = -1;
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, h), kOk);
  // Written out of order: bytes 4 to 7 first, leaving a gap, then 0 to 3 into that gap. The length
  // stays 8, because a write at an earlier offset does not shorten the file.
  EXPECT_EQ(f.files.WriteAt(h, 4, Bytes("HEAD")), kOk);
  EXPECT_EQ(f.files.WriteAt(h, 0, Bytes(std::string_view("\xFF\x00\x01\x02", 4))), kOk);
  int64_t length = 0;
  EXPECT_EQ(f.files.Length(h, length), kOk);
  EXPECT_EQ(length, 8);
  uint8_t out[20];
  size_t got = 0;
  // Room for 20 bytes but only 8 - 2 = 6 are left: reaching the end of the file is kOk, and got
  // tells how much came.
  EXPECT_EQ(f.files.ReadAt(h, 2, out, got), kOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), got), std::string("\x01\x02HEAD", 6));
  EXPECT_EQ(f.files.Truncate(h, 5), kOk);
  EXPECT_EQ(f.files.Sync(h), kOk);
  EXPECT_EQ(f.files.Close(h), kOk);
  EXPECT_EQ(ReadWhole(f.scratch.Sub("MOV.REI")), std::string("\xFF\x00\x01\x02H", 5));
}

TEST(LinuxFiles, OpensByModeAndReportsAMissingFile) {
  Folders f;
  WriteWhole(f.scratch.Sub("MOV.REI"), "OLD");
  int h = -1;
  EXPECT_EQ(f.files.Open(Place::kCurrentDirectory, "NONE.DAT", OpenMode::kReadOnly, h), kFileNotFound);
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, h), kOk);
  f.files.Close(h);
  EXPECT_EQ(ReadWhole(f.scratch.Sub("MOV.REI")), "OLD");
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kCreateTruncate, h), kOk);
  f.files.Close(h);
  EXPECT_EQ(ReadWhole(f.scratch.Sub("MOV.REI")), "");
  EXPECT_EQ(f.files.Remove(Place::kCurrentDirectory, "NONE.DAT"), kFileNotFound);
}

TEST(LinuxFiles, RefusesNamesThatWouldLeaveTheirPlace) {
  Folders f;
  std::filesystem::create_directories(f.scratch.Sub("A"));
  // "X..Y" leads nowhere, yet is refused as well, since the check looks for ".." anywhere in the
  // name.
  for (std::string_view name : {"../MOV.REI", "A/REINGRES", "..", "X..Y", "", "/etc/passwd"}) {
    int h = -1;
    bool exists = false;
    EXPECT_EQ(f.files.Open(Place::kDriveA, name, OpenMode::kCreateTruncate, h), kBadFileName) << name;
    EXPECT_EQ(f.files.Exists(Place::kCurrentDirectory, name, exists), kBadFileName) << name;
    EXPECT_EQ(f.files.Remove(Place::kCurrentDirectory, name), kBadFileName) << name;
    // MOV.REI does not exist, but the code is still kBadFileName, because both names are checked
    // before rename is called.
    EXPECT_EQ(f.files.Rename(Place::kCurrentDirectory, "MOV.REI", name), kBadFileName) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(f.scratch.Sub("MOV.REI")));
}

TEST(LinuxFiles, AMissingDriveAIsNotReadyUntilItIsThere) {
  Folders f;
  int h = -1;
  bool exists = true;
  EXPECT_EQ(f.files.Open(Place::kDriveA, "REINGRES", OpenMode::kCreateTruncate, h), kDriveNotReady);
  EXPECT_EQ(f.files.Open(Place::kDriveA, "REINGRES", OpenMode::kReadOnly, h), kDriveNotReady);
  EXPECT_EQ(f.files.Exists(Place::kDriveA, "REINGRES", exists), kDriveNotReady);
  EXPECT_EQ(f.files.SyncDirectory(Place::kDriveA), kDriveNotReady);
  EXPECT_EQ(f.files.Remove(Place::kDriveA, "REINGRES"), kDriveNotReady);

  // The same object goes on being used: the directory is looked at again on each failure, so the
  // next open for reading turns from 71 into 53.
  std::filesystem::create_directories(f.scratch.Sub("A"));
  EXPECT_EQ(f.files.Exists(Place::kDriveA, "REINGRES", exists), kOk);
  EXPECT_FALSE(exists);
  EXPECT_EQ(f.files.Open(Place::kDriveA, "REINGRES", OpenMode::kReadOnly, h), kFileNotFound);
  ASSERT_EQ(f.files.Open(Place::kDriveA, "REINGRES", OpenMode::kCreateTruncate, h), kOk);
  EXPECT_EQ(f.files.WriteAt(h, 0, Bytes("LINE\r\n")), kOk);
  EXPECT_EQ(f.files.Close(h), kOk);
  EXPECT_EQ(f.files.SyncDirectory(Place::kDriveA), kOk);
  EXPECT_EQ(ReadWhole(f.scratch.Sub("A/REINGRES")), "LINE\r\n");
}

TEST(LinuxFiles, AReadOnlyDriveAIsAccessDenied) {
  Folders f;
  std::filesystem::create_directories(f.scratch.Sub("A"));
  WriteWhole(f.scratch.Sub("A/OLD"), "x");
  // An immutable folder fails with EPERM and a read-only mount with EROFS; both give 70, so either
  // will do.
  if (!f.scratch.MakeReadOnly("A")) GTEST_SKIP() << "no read-only mount or immutable flag here";
  int h = -1;
  EXPECT_EQ(f.files.Open(Place::kDriveA, "REINGRES", OpenMode::kCreateTruncate, h), kAccessDenied);
  EXPECT_EQ(f.files.Remove(Place::kDriveA, "OLD"), kAccessDenied);
  EXPECT_EQ(f.files.Rename(Place::kDriveA, "OLD", "NEW"), kAccessDenied);
}

TEST(LinuxFiles, AFullDiskIsDiskFull) {
  Folders f;
  if (!f.scratch.MountSmall("A", 64 * 1024)) GTEST_SKIP() << "mounting is not allowed here";
  int h = -1;
  ASSERT_EQ(f.files.Open(Place::kDriveA, "REINGRES", OpenMode::kCreateTruncate, h), kOk);
  std::string line(170, 'X');
  int code = kOk;
  int64_t offset = 0;
  // At most 1000 * 170 = 170,000 bytes, well over the 65,536 asked for, so the disk fills before
  // the loop runs out; code keeps the first failure.
  for (int i = 0; i < 1000 && code == kOk; ++i, offset += 170) code = f.files.WriteAt(h, offset, Bytes(line));
  EXPECT_EQ(code, kDiskFull);
  bool exists = false;
  EXPECT_EQ(f.files.Exists(Place::kDriveA, "REINGRES", exists), kOk);
  EXPECT_TRUE(exists);
}

TEST(LinuxFiles, ALockIsRefusedToASecondHolderUntilTheFirstLetsGo) {
  Folders f;
  // A second object stands in for another program: flock belongs to the open file, not to the
  // process, so two separate opens of MOV.REI compete even here.
  LinuxFiles other(f.scratch.Path(), f.scratch.Sub("A"));
  int mine = -1, mineAgain = -1, theirs = -1;
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, mine), kOk);
  ASSERT_EQ(other.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, theirs), kOk);
  EXPECT_EQ(f.files.Lock(mine), kOk);
  EXPECT_EQ(other.Lock(theirs), kFileInUse);
  // Another handle of the same program closing does not let go of the lock.
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, mineAgain), kOk);
  EXPECT_EQ(f.files.Close(mineAgain), kOk);
  EXPECT_EQ(other.Lock(theirs), kFileInUse);
  EXPECT_EQ(f.files.Close(mine), kOk);
  EXPECT_EQ(other.Lock(theirs), kOk);
}

TEST(LinuxFiles, ALockOnAFileReplacedMeanwhileIsRefused) {
  Folders f;
  int stale = -1;
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, stale), kOk);
  WriteWhole(f.scratch.Sub("REINVO.RAN"), "new");
  // The stale handle still has the old file open, and nobody has that one locked, so flock itself
  // succeeds. Lock refuses because the inode under the name is no longer the one it holds.
  ASSERT_EQ(f.files.Rename(Place::kCurrentDirectory, "REINVO.RAN", "MOV.REI"), kOk);
  EXPECT_EQ(f.files.Lock(stale), kFileInUse);
  EXPECT_EQ(ReadWhole(f.scratch.Sub("MOV.REI")), "new");
}

TEST(LinuxFiles, AHandleKeptAfterCloseAllReachesNoOtherFile) {
  Folders f;
  int old = -1, fresh = -1;
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, old), kOk);
  f.files.CloseAll();
  ASSERT_EQ(f.files.Open(Place::kCurrentDirectory, "OTHER", OpenMode::kReadWriteCreate, fresh), kOk);
  EXPECT_NE(old, fresh);
  // The old handle is 1 and the new one 2, even if the system gives both the same descriptor
  // number; 1 is no longer in the table, so the write stops there.
  EXPECT_EQ(f.files.WriteAt(old, 0, Bytes("stray")), kDeviceIoError);
  EXPECT_EQ(ReadWhole(f.scratch.Sub("OTHER")), "");
}

TEST(LinuxFiles, ASymbolicLinkUnderAFixedNameIsRefusedAndNothingBehindItIsTouched) {
  static const struct {
    const char* what;
    Place place;
    OpenMode mode;
  } cases[] = {
      {"a work file opened for capture", Place::kCurrentDirectory, OpenMode::kReadWriteCreate},
      {"a rebuild file", Place::kCurrentDirectory, OpenMode::kCreateTruncate},
      {"a diskette file being written", Place::kDriveA, OpenMode::kCreateTruncate},
      {"a diskette file being listed", Place::kDriveA, OpenMode::kReadOnly},
  };
  for (const auto& c : cases) {
    Folders f;
    std::filesystem::create_directories(f.scratch.Sub("A"));
    std::filesystem::create_directories(f.scratch.Sub("elsewhere"));
    const std::string target = f.scratch.Sub("elsewhere/precious");
    WriteWhole(target, "keep me");
    const std::string folder = c.place == Place::kDriveA ? f.scratch.Sub("A") : f.scratch.Path();
    std::filesystem::create_symlink(target, folder + "/NAME");
    std::filesystem::create_symlink(f.scratch.Sub("elsewhere/new"), folder + "/DANGLING");
    int h = -1;
    EXPECT_EQ(f.files.Open(c.place, "NAME", c.mode, h), kNotAPlainFile) << c.what;
    // With O_NOFOLLOW a dangling link fails with ELOOP rather than ENOENT, so Open does not go on
    // to its creating step.
    EXPECT_EQ(f.files.Open(c.place, "DANGLING", c.mode, h), kNotAPlainFile) << c.what;
    EXPECT_EQ(ReadWhole(target), "keep me") << c.what;
    EXPECT_FALSE(std::filesystem::exists(f.scratch.Sub("elsewhere/new"))) << c.what;
    bool exists = false;
    EXPECT_EQ(f.files.Exists(c.place, "DANGLING", exists), kOk) << c.what;
    EXPECT_TRUE(exists) << c.what << ": a dangling link is there, to be refused, not created over";
  }
}

// A hard link is a plain file with a second name: writing it would truncate
// and overwrite the file under its other name, wherever that is.
TEST(LinuxFiles, AFileWithASecondNameIsRefusedAndItsOtherNameKeepsItsBytes) {
  static const struct {
    Place place;
    const char* name;
    OpenMode mode;
  } cases[] = {
      {Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate},
      {Place::kCurrentDirectory, "REINVO.RAN", OpenMode::kReadWriteCreate},
      {Place::kDriveA, "REINGRES.$$$", OpenMode::kReadWriteCreate},
      {Place::kDriveA, "REINGRES", OpenMode::kCreateTruncate},
      {Place::kDriveA, "REINGRES", OpenMode::kReadOnly},
  };
  for (const auto& c : cases) {
    Folders f;
    std::filesystem::create_directories(f.scratch.Sub("A"));
    std::filesystem::create_directories(f.scratch.Sub("elsewhere"));
    const std::string other = f.scratch.Sub("elsewhere/PAYROLL");
    WriteWhole(other, "THE OTHER FILE");
    const std::string named = (c.place == Place::kDriveA ? f.scratch.Sub("A/") : f.scratch.Path() + "/") + c.name;
    ASSERT_EQ(::link(other.c_str(), named.c_str()), 0);
    const std::string reason = FileReason(c.place, c.place == Place::kDriveA ? f.scratch.Sub("A") : f.scratch.Path(),
                                          c.name, FileProblem::kSecondName);
    int h = -1;
    EXPECT_EQ(f.files.Open(c.place, c.name, c.mode, h), kSecondName) << c.name;
    EXPECT_EQ(f.files.FailureReason(), reason) << c.name;
    EXPECT_EQ(ReadWhole(other), "THE OTHER FILE") << c.name;

    // Once the operator removes the second name, the file is the system's own.
    ASSERT_EQ(::unlink(named.c_str()), 0);
    if (c.mode == OpenMode::kReadOnly) WriteWhole(named, "MINE");
    ASSERT_EQ(f.files.Open(c.place, c.name, c.mode, h), kOk) << c.name;
    EXPECT_EQ(f.files.Close(h), kOk);
    EXPECT_EQ(ReadWhole(other), "THE OTHER FILE") << c.name;
  }
}

TEST(LinuxFiles, AFifoUnderAFixedNameIsRefusedWithoutWaitingForAWriter) {
  Folders f;
  ASSERT_EQ(::mkfifo(f.scratch.Sub("MOV.REI").c_str(), 0644), 0);
  int h = -1;
  EXPECT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, h), kNotARegularFile);
  EXPECT_EQ(f.files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadOnly, h), kNotARegularFile);
  EXPECT_EQ(f.files.FailureReason(), "CARPETA DE TRABAJO " + f.scratch.Path() + ": MOV.REI NO ES UN ARCHIVO COMUN");
}

TEST(LinuxFiles, ACurrentFolderDeletedUnderTheProgramIsAPathNotFound) {
  ScratchFolder scratch;
  std::filesystem::create_directories(scratch.Sub("work"));
  const auto before = std::filesystem::current_path();
  ASSERT_EQ(::chdir(scratch.Sub("work").c_str()), 0);
  // Linux lets an empty current directory be removed. "." still answers stat afterwards, but with
  // no links, which is what turns ENOENT into 76 here instead of 53.
  std::filesystem::remove(scratch.Sub("work"));
  LinuxFiles files(".", "A");
  int h = -1;
  int code = files.Open(Place::kCurrentDirectory, "MOV.REI", OpenMode::kReadWriteCreate, h);
  // The current directory belongs to the whole process, so it is put back before the check; code
  // keeps the result until then.
  std::filesystem::current_path(before);
  EXPECT_EQ(code, kPathNotFound);
}

// How many of a file's pages are held in memory.
size_t PagesInMemory(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  ::fstat(fd, &info);
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const size_t length = static_cast<size_t>(info.st_size);
  // Mapping alone loads no page, so counting does not change the count. The file must not be
  // empty, since mmap refuses a length of zero.
  void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
  std::vector<unsigned char> resident((length + page - 1) / page);
  ::mincore(map, length, resident.data());
  ::munmap(map, length);
  ::close(fd);
  size_t count = 0;
  for (unsigned char r : resident) count += r & 1;
  return count;
}

TEST(LinuxFiles, AFlushedDisketteFileIsReadBackFromTheDeviceNotFromMemory) {
  Folders f;
  std::filesystem::create_directories(f.scratch.Sub("A"));
  int h = -1;
  ASSERT_EQ(f.files.Open(Place::kDriveA, "REINGRES", OpenMode::kReadWriteCreate, h), kOk);
  const std::string lines(256 * 1024, 'x');
  ASSERT_EQ(f.files.WriteAt(h, 0, Bytes(lines)), kOk);
  ASSERT_GT(PagesInMemory(f.scratch.Sub("A/REINGRES")), 0u) << "written pages are held until flushed";
  ASSERT_EQ(f.files.Sync(h), kOk);
  // Only clean pages can be dropped, so this holds because Sync flushes before it gives the
  // advice.
  EXPECT_EQ(PagesInMemory(f.scratch.Sub("A/REINGRES")), 0u);
  f.files.Close(h);
}

TEST(LinuxFiles, DriveAComesFromTheEnvironment) {
  ScratchFolder scratch;
  ::setenv("DRIVE_A", scratch.Path().c_str(), 1);
  // DRIVE_A is read once, in the constructor, so unsetting it afterwards leaves this object's
  // drive A as it was.
  LinuxFiles files;
  ::unsetenv("DRIVE_A");
  EXPECT_EQ(files.Directory(Place::kDriveA), scratch.Path());
  EXPECT_EQ(files.Directory(Place::kCurrentDirectory), ".");
  EXPECT_EQ(LinuxFiles().Directory(Place::kDriveA), "A");
}

// With no DRIVE_A, drive A is the folder A of the work folder when there is
// one, else the one stick the desktop mounted for the user; with several, the
// operator is told their names until one is left. A folder left behind by a
// stick pulled out unmounted is not a stick.
struct Media {
  Media() {
    ::mkdir(scratch.Sub("work").c_str(), 0755);
    ::mkdir(scratch.Sub("media").c_str(), 0755);
  }
  void Plug(const std::string& label, bool mounted = true) {
    ::mkdir(scratch.Sub("media/" + label).c_str(), 0755);
    if (mounted) mountedOnes.push_back(scratch.Sub("media/" + label));
  }
  void Pull(const std::string& label) {
    ::rmdir(scratch.Sub("media/" + label).c_str());
    std::erase(mountedOnes, scratch.Sub("media/" + label));
  }
  RemovableMedia Of() {
    return {{scratch.Sub("media"), scratch.Sub("absent")}, [this](const std::string& folder) {
              return std::find(mountedOnes.begin(), mountedOnes.end(), folder) != mountedOnes.end();
            }};
  }
  // Where REINGRES went, or the code that kept it from going.
  std::string Write(LinuxFiles& files) {
    int h = -1;
    if (int code = files.Open(Place::kDriveA, "REINGRES", OpenMode::kCreateTruncate, h); code != kOk)
      return "code " + std::to_string(code);
    files.Close(h);
    for (const std::string& place : {scratch.Sub("work/A"), scratch.Sub("media/KINGSTON"), scratch.Sub("media/SANDISK")})
      if (std::filesystem::exists(place + "/REINGRES")) {
        std::filesystem::remove(place + "/REINGRES");
        return place.substr(scratch.Path().size() + 1);
      }
    return "nowhere";
  }
  ScratchFolder scratch;
  std::vector<std::string> mountedOnes;
};

TEST(LinuxFiles, WithoutDriveANamedTheFolderAComesFirstThenTheOneStick) {
  Media m;
  LinuxFiles files(m.scratch.Sub("work"), m.Of());
  EXPECT_EQ(m.Write(files), "code " + std::to_string(kDriveNotReady)) << "no folder A and no stick";
  EXPECT_NE(files.FailureReason().find("work/A): NO EXISTE"), std::string::npos) << files.FailureReason();
  m.Plug("OLD", false);
  m.Plug("KINGSTON");
  EXPECT_EQ(m.Write(files), "media/KINGSTON");
  EXPECT_EQ(files.FolderOf(Place::kDriveA), m.scratch.Sub("media/KINGSTON"));
  ::mkdir(m.scratch.Sub("work/A").c_str(), 0755);
  EXPECT_EQ(m.Write(files), "work/A") << "a folder A is drive A, as it always was";
}

TEST(LinuxFiles, SeveralSticksAreNamedUntilOneIsLeftAndAnOpenFileKeepsItsDrive) {
  Media m;
  LinuxFiles files(m.scratch.Sub("work"), m.Of());
  m.Plug("KINGSTON");
  int h = -1;
  ASSERT_EQ(files.Open(Place::kDriveA, "REINGRES.$$$", OpenMode::kCreateTruncate, h), kOk);
  m.Plug("SANDISK");
  // Plugged in while a file is being written there: the drive stays.
  EXPECT_EQ(files.Rename(Place::kDriveA, "REINGRES.$$$", "REINGRES"), kOk);
  EXPECT_TRUE(std::filesystem::exists(m.scratch.Sub("media/KINGSTON/REINGRES")));
  files.Close(h);
  std::filesystem::remove(m.scratch.Sub("media/KINGSTON/REINGRES"));

  EXPECT_EQ(m.Write(files), "code " + std::to_string(kDriveNotReady));
  EXPECT_EQ(files.FailureReason(), "DRIVE A: HAY VARIAS MEMORIAS USB (KINGSTON, SANDISK): DEJE UNA O PONGA DRIVE_A");
  m.Pull("KINGSTON");
  EXPECT_EQ(m.Write(files), "media/SANDISK") << "the retry finds the one left";
}

// The user's own media folders, and a medium told from a folder left behind
// by its own file system.
TEST(LinuxFiles, AMediumIsAFolderWithAFileSystemOfItsOwn) {
  RemovableMedia media = RemovableMedia::OfThisUser();
  ASSERT_EQ(media.folders.size(), 2u);
  EXPECT_TRUE(media.folders[0].starts_with("/media/")) << media.folders[0];
  EXPECT_TRUE(media.folders[1].starts_with("/run/media/")) << media.folders[1];
  ScratchFolder scratch;
  ::mkdir(scratch.Sub("left").c_str(), 0755);
  EXPECT_FALSE(media.mounted(scratch.Sub("left")));
  if (!scratch.MountSmall("stick", 64 * 1024)) GTEST_SKIP() << "mounting is not allowed here";
  EXPECT_TRUE(media.mounted(scratch.Sub("stick")));
}

}  // namespace
}  // namespace platform
