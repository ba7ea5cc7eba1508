// Option 2 on real files: the export story as the crash explorer replays it,
// its check shown to catch what a crash could do wrong, and the process killed
// at every point where the export changes the disk.
#include "crash/export_story.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "crash/kill_points.h"
#include "platform/linux/files.h"
#include "platform/linux/test_folder.h"
#include "programs/capture_programs.h"
#include "reentry/program.h"
#include "salary/program.h"
#include "termination/program.h"

namespace crash {
namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) { return platform::FileBytes(path); }

// Replaces whatever the file held, in binary so that line ends go out unchanged. A caller may
// build the new bytes from the same file, since its arguments are evaluated before the file is
// truncated here.
void Write(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A scratch folder holding the program's prepared work file and drive A.
struct Prepared {
  explicit Prepared(const core::CaptureProgram& p = reentry::Program()) : program(p) {
    fs::create_directories(scratch.Sub("A"));
    platform::LinuxFiles files(scratch.Path(), scratch.Sub("A"));
    PrepareExport(program, files);
  }
  std::vector<std::string> Check(const std::set<std::string>& reached) {
    platform::LinuxFiles files(scratch.Path(), scratch.Sub("A"));
    return CheckExport(program, files, reached);
  }
  std::string Work() { return Read(scratch.Sub(program.profile.workFile)); }
  std::string Diskette() { return Read(scratch.Sub("A/" + program.profile.disketteFile)); }
  const core::CaptureProgram& program;
  platform::ScratchFolder scratch;
};

// Keeps the stages in the order they were reported, so comparing them with ExportStages() catches
// a missing, repeated or swapped one.
void Play(Prepared& prepared, std::vector<std::string>& stages) {
  platform::LinuxFiles files(prepared.scratch.Path(), prepared.scratch.Sub("A"));
  PlayExport(prepared.program, files, [&](const std::string& stage) { stages.push_back(stage); });
}

TEST(ExportStory, WritesTheWholeFileAndRebuildsTheWorkFile) {
  Prepared prepared;
  EXPECT_EQ(prepared.Work().size(), 6u * 157);
  EXPECT_TRUE(fs::exists(prepared.scratch.Sub("A/REINGRES.$$$")));
  std::vector<std::string> stages;
  Play(prepared, stages);
  EXPECT_EQ(stages, ExportStages());

  std::string diskette = prepared.Diskette();
  ASSERT_EQ(diskette.size(), 5u * 170);  // four live notices and the summary line
  EXPECT_EQ(diskette, ExpectedDiskette(reentry::Program()));
  EXPECT_EQ(diskette.substr(0, 55), "A123456789510000000017GARCIAB" + std::string(20, ' ') + "LOPEZB");
  EXPECT_EQ(diskette.substr(170, 22), "A123456789510000000033");
  EXPECT_EQ(diskette.substr(680), std::string(13, '*') + std::string(43, ' ') + "000004" + std::string(71, ' ') +
                                      "12400" + std::string(29, ' ') + "9\r\n");
  EXPECT_FALSE(fs::exists(prepared.scratch.Sub("A/REINGRES.$$$")));
  std::string work = prepared.Work();
  ASSERT_EQ(work.size(), 5u * 157);
  EXPECT_EQ(work.substr(46, 2), std::string("\x04\x00", 2));
  EXPECT_EQ(work.substr(2 * 157, 11), "10000000033");
  EXPECT_EQ(prepared.Check({"exported", "rebuilt"}), std::vector<std::string>{});
}

TEST(ExportStory, PlaysTorvelissExportToSalariosAndItsRebuild) {
  Prepared prepared(salary::Program());
  EXPECT_TRUE(fs::exists(prepared.scratch.Sub("A/SALARIOS.$$$")));
  std::vector<std::string> stages;
  Play(prepared, stages);
  EXPECT_EQ(stages, ExportStages());
  const std::string diskette = prepared.Diskette();
  ASSERT_EQ(diskette.size(), 4u * 170 + 170);
  EXPECT_EQ(diskette, ExpectedDiskette(salary::Program()));
  EXPECT_EQ(diskette.substr(103, 23), "008501" "000000" "2" "1" "1" "21011996") << "notice 1's salary to its date";
  EXPECT_EQ(diskette.substr(126, 42), "     0712400S1         GALJ800101HDFRPN099");
  EXPECT_FALSE(fs::exists(prepared.scratch.Sub("A/SALARIOS.$$$")));
  const std::string work = prepared.Work();
  ASSERT_EQ(work.size(), 5u * 157);
  EXPECT_EQ(work.substr(48, 36), std::string(33, '*') + std::string(3, ' '));
  EXPECT_EQ(prepared.Check({"exported", "rebuilt"}), std::vector<std::string>{});
}

TEST(ExportStory, PlaysCustavensExportToBajas02AndItsRebuild) {
  Prepared prepared(termination::Program());
  EXPECT_EQ(prepared.Work().size(), 6u * 157);
  EXPECT_TRUE(fs::exists(prepared.scratch.Sub("A/BAJAS02.$$$")));
  std::vector<std::string> stages;
  Play(prepared, stages);
  EXPECT_EQ(stages, ExportStages());
  const std::string diskette = prepared.Diskette();
  ASSERT_EQ(diskette.size(), 5u * 170);
  EXPECT_EQ(diskette, ExpectedDiskette(termination::Program()));
  EXPECT_EQ(diskette.substr(103, 23), std::string(15, '0') + "11011996") << "fifteen zeros, then the date";
  EXPECT_EQ(diskette.substr(131, 37), "0212400K1        1" + std::string(18, ' ') + "9");
  EXPECT_FALSE(fs::exists(prepared.scratch.Sub("A/BAJAS02.$$$")));
  const std::string work = prepared.Work();
  ASSERT_EQ(work.size(), 5u * 157);
  EXPECT_EQ(work.substr(48, 36), std::string(20, '*') + std::string(16, ' '));
  EXPECT_EQ(prepared.Check({"exported", "rebuilt"}), std::vector<std::string>{});
}

// The check must see each thing a crash could do wrong, and nothing else.
TEST(ExportStory, TheCheckCatchesALostNoticeAndAPartialFileUnderTheFinalName) {
  // Each row damages the result of a finished export and gives the stages the check is told were
  // reported. With none reported, a finished export must still pass, since a crash can come after
  // a stage completes and before its report. 849 is one byte less than the 5 * 170 of a whole
  // file.
  static const struct {
    const char* what;
    std::set<std::string> reached;
    std::function<void(Prepared&)> damage;
    size_t problems;
  } cases[] = {
      {"before the export", {}, [](Prepared&) {}, 0},
      {"the file missing before the operator is told", {},
       [](Prepared& p) { fs::remove(p.scratch.Sub("A/REINGRES")); }, 0},
      {"the file missing after", {"exported"}, [](Prepared& p) { fs::remove(p.scratch.Sub("A/REINGRES")); }, 1},
      {"the file one byte short", {"exported"},
       [](Prepared& p) { fs::resize_file(p.scratch.Sub("A/REINGRES"), 849); }, 1},
      {"the file with its last line twice", {"exported"},
       [](Prepared& p) { Write(p.scratch.Sub("A/REINGRES"), p.Diskette() + p.Diskette().substr(680)); }, 1},
      {"the work file gone", {}, [](Prepared& p) { fs::remove(p.scratch.Sub("MOV.REI")); }, 1},
      {"the rebuilt work file without its last notice", {"exported"},
       [](Prepared& p) { fs::resize_file(p.scratch.Sub("MOV.REI"), 4 * 157); }, 1},
      {"the work file as captured, before the rebuild", {"exported"},
       [](Prepared& p) { fs::rename(p.scratch.Sub("captured"), p.scratch.Sub("MOV.REI")); }, 0},
      {"the work file as captured, after the rebuild", {"exported", "rebuilt"},
       [](Prepared& p) { fs::rename(p.scratch.Sub("captured"), p.scratch.Sub("MOV.REI")); }, 1},
  };
  for (const auto& c : cases) {
    Prepared prepared;
    // Must be taken before Play, which rebuilds the work file; two rows move this copy back to
    // stand for a rebuild that never took effect.
    fs::copy_file(prepared.scratch.Sub("MOV.REI"), prepared.scratch.Sub("captured"));
    std::vector<std::string> stages;
    Play(prepared, stages);
    c.damage(prepared);
    // Passes the row's stages and not the ones just played, so the same files can be judged as if
    // the crash had come earlier.
    auto problems = prepared.Check(c.reached);
    // The exact number matters: one kind of damage must give one problem, without others following
    // from it.
    EXPECT_EQ(problems.size(), c.problems) << c.what << (problems.empty() ? "" : ": " + problems[0]);
  }
}

void KillExportAtEveryChange(const core::CaptureProgram& program, bool tear) {
  int points = 0;
  for (int killAt = 1; killAt < 200; ++killAt) {
    Prepared prepared(program);
    Outcome outcome = PlayKilledAt(prepared.scratch.Path(), killAt, tear,
                                   [&](platform::Files& files, const std::function<void(const std::string&)>& reached) {
                                     PlayExport(program, files, reached);
                                   });
    for (const auto& problem : prepared.Check(outcome.reached))
      ADD_FAILURE() << "killed at change " << killAt << ": " << problem;
    if (!outcome.killed) break;
    ++points;
  }
  // The leftover emptied, the lines written, flushed, renamed, the folder
  // flushed; then the rebuild's file made, filled, flushed and renamed.
  EXPECT_GT(points, 10);
}

TEST(SharedDriveStory, TheSecondProgramIsToldTheDriveIsInUseAndEachGetsItsOwnWholeFile) {
  platform::ScratchFolder scratch;
  PrepareSharedDrive(scratch.Path());
  std::vector<std::string> stages;
  PlaySharedDrive(scratch.Path(), [&](const std::string& stage) { stages.push_back(stage); });
  EXPECT_EQ(stages, SharedDriveStages());
  // Employer 2 exports last, so its file replaces the one employer 1 was told was done.
  EXPECT_EQ(Read(scratch.Sub("A/REINGRES")), DisketteOf(2));
  EXPECT_FALSE(fs::exists(scratch.Sub("A/REINGRES.$$$")));
  std::set<std::string> all(stages.begin(), stages.end());
  EXPECT_EQ(CheckSharedDrive(scratch.Path(), all), std::vector<std::string>{});
}

TEST(SharedDriveStory, TheCheckCatchesAFileNotOfTheEmployerToldItWasDone) {
  platform::ScratchFolder scratch;
  PrepareSharedDrive(scratch.Path());
  std::vector<std::string> none;
  EXPECT_EQ(CheckSharedDrive(scratch.Path(), {}), none) << "the earlier file of employer 2 is a whole file";
  // "two-again" is not among the stages, so employer 2 has not begun its second export and the
  // stick must still hold employer 1's file.
  EXPECT_EQ(CheckSharedDrive(scratch.Path(), {"told-in-use", "exported-one"}).size(), 1u)
      << "employer 1 told its file was done while the stick holds employer 2's";
  // One line of employer 1 followed by the rest of employer 2's file: the size is right and each
  // line is whole, so only comparing the contents finds it.
  Write(scratch.Sub("A/REINGRES"), DisketteOf(1).substr(0, 170) + DisketteOf(2).substr(170));
  EXPECT_FALSE(CheckSharedDrive(scratch.Path(), {}).empty()) << "a file mixed of the two";
}

TEST(ExportUnderSigkill, KeepsEveryNoticeAndNoPartialFileWhereverTheProcessIsKilled) {
  for (const core::CaptureProgram* program : programs::CapturePrograms()) {
    SCOPED_TRACE(program->profile.shortName);
    KillExportAtEveryChange(*program, false);
  }
}

TEST(ExportUnderSigkill, KeepsEveryNoticeAndNoPartialFileWhenTheLastWriteIsCutAtASector) {
  for (const core::CaptureProgram* program : programs::CapturePrograms()) {
    SCOPED_TRACE(program->profile.shortName);
    KillExportAtEveryChange(*program, true);
  }
}

}  // namespace
}  // namespace crash
