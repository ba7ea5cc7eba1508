// The work file on real files under real faults: the process killed at every
// point where it changes the disk, a disk that fills up, and a second program
// started on a work file in use.
#include "crash/story.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "crash/kill_points.h"
#include "platform/device_codes.h"
#include "platform/linux/files.h"
#include "platform/linux/test_folder.h"
#include "salary/program.h"

namespace crash {
namespace {

using platform::Place;

void KillAtEveryChange(bool tear, const core::ProgramProfile& program = DefaultStoryProfile()) {
  int points = 0;
  for (int killAt = 1; killAt < 500; ++killAt) {
    platform::ScratchFolder scratch;
    Outcome outcome = PlayKilledAt(scratch.Path(), killAt, tear, [&](platform::Files& files, const Reached& reached) {
      Rig rig(files, program);
      PlayStory(rig, reached);
    });
    platform::LinuxFiles files(scratch.Path(), scratch.Sub("A"));
    Rig next(files, program);
    auto problems = CheckStory(next.workFile, outcome.reached);
    for (const auto& problem : problems) ADD_FAILURE() << "killed at change " << killAt << ": " << problem;
    if (!outcome.killed) break;
    EXPECT_LT(outcome.reached.size(), Stages().size());
    ++points;
  }
  // Lock, header, six appends, two rewrites through their copy and the rebuild.
  EXPECT_GT(points, 50);
}

TEST(WorkFileUnderSigkill, KeepsEveryStoredNoticeWhereverTheProcessIsKilled) { KillAtEveryChange(false); }

TEST(WorkFileUnderSigkill, KeepsEveryStoredNoticeWhenTheLastWriteIsCutAtASector) { KillAtEveryChange(true); }

TEST(WorkFileUnderSigkill, KeepsEveryStoredSalaryChangeWhereverTheProcessIsKilled) {
  KillAtEveryChange(false, salary::Program().profile);
}

TEST(WorkFileOnAFullDisk, EndsTheRunAndKeepsWhatWasStored) {
  platform::ScratchFolder scratch;
  if (!scratch.MountSmall("disk", 16 * 1024)) GTEST_SKIP() << "mounting is not allowed here";
  std::string folder = scratch.Sub("disk");
  int stored = 0;
  {
    // The inner block destroys these files and this rig before the work file is read again below.
    platform::LinuxFiles files(folder, folder + "/A");
    Rig rig(files);
    rig.vm.keyboard.Type(platform::Keys("x"));
    rig.workFile.Open();
    rig.workFile.WriteHeader(core::EmployerHeader{}, std::string(36, '*'));
    core::Record notice;
    notice.Set(0, 10, "0123456789");
    try {
      for (int n = 1; n < 1000; ++n) {
        rig.workFile.AppendNotice(n, notice);
        // Moved on after the append has returned: if notice 41 fails, stored stays 40, the last
        // one the operator could count on.
        stored = n;
      }
    } catch (const platform::ProgramEnded& ended) {
      EXPECT_EQ(ended.how, platform::ProgramEnded::How::kHalted);
      EXPECT_EQ(rig.vm.screen.Text(16, 30, 22), "Codigo de Error:    61");
    }
  }
  // The lower bound shows the disk took real work first; the upper one shows that the failure
  // ended the loop, since a run without one would reach 999.
  ASSERT_GT(stored, 10);
  ASSERT_LT(stored, 999);
  platform::LinuxFiles files(folder, folder + "/A");
  Rig next(files);
  next.workFile.Open();
  // The header must count the completed appends and leave out the one that failed.
  EXPECT_EQ(next.workFile.ReadHeader().noticeCount, stored);
  core::Record n;
  // n keeps the last notice read, so the comparison after the loop looks at the newest stored one.
  for (int i = 1; i <= stored; ++i) ASSERT_TRUE(next.workFile.ReadNotice(i, n)) << i;
  EXPECT_EQ(n.Field(0, 10), "0123456789");
}

TEST(WorkFileLock, ASecondProgramIsRefusedWhileTheFirstRunsAndAfterItsRebuild) {
  platform::ScratchFolder scratch;
  // One byte through a pipe hands over each turn: done tells the parent how far the child is, go
  // lets the child continue. Without them the lock attempts could fall before or after the moment
  // meant.
  int go[2], done[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t first = ::fork();
  if (first == 0) {
    platform::LinuxFiles files(scratch.Path(), scratch.Sub("A"));
    Rig rig(files);
    char byte = 0;
    rig.workFile.Lock();
    (void)!::write(done[1], "L", 1);
    (void)!::read(go[0], &byte, 1);
    try {
      PlayStory(rig, [](const std::string&) {});
    } catch (const platform::ProgramEnded&) {
      ::_exit(2);
    }
    (void)!::write(done[1], "R", 1);
    (void)!::read(go[0], &byte, 1);
    ::_exit(0);
  }
  char byte = 0;
  platform::LinuxFiles files(scratch.Path(), scratch.Sub("A"));
  // Waits for the child's "L", sent after its Lock call.
  ASSERT_EQ(::read(done[0], &byte, 1), 1);
  EXPECT_FALSE(Rig(files).workFile.Lock()) << "while the first program runs";
  (void)!::write(go[1], "g", 1);
  ASSERT_EQ(::read(done[0], &byte, 1), 1);
  // "R" follows a completed story; had it ended early, the child would have exited with status 2
  // instead.
  EXPECT_EQ(byte, 'R');
  EXPECT_FALSE(Rig(files).workFile.Lock()) << "after the first program's rebuild";
  (void)!::write(go[1], "g", 1);
  int status = 0;
  ::waitpid(first, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(Rig(files).workFile.Lock()) << "once the first program has ended";
}

TEST(WorkFileLock, FollowsAWorkFileRemovedAndMadeAgain) {
  platform::ScratchFolder scratch;
  platform::LinuxFiles mine(scratch.Path(), scratch.Sub("A")), theirs(scratch.Path(), scratch.Sub("A"));
  Rig first(mine);
  ASSERT_TRUE(first.workFile.Lock());
  first.workFile.Open();
  first.workFile.Close();
  ASSERT_EQ(mine.Remove(Place::kCurrentDirectory, DefaultStoryProfile().workFile), platform::kOk);  // an empty file removed at start-up
  first.workFile.Open();
  EXPECT_FALSE(Rig(theirs).workFile.Lock());
}

TEST(WorkFileLock, EndsTheRunWhenAnotherProgramTookTheWorkFileMadeAgain) {
  platform::ScratchFolder scratch;
  platform::LinuxFiles mine(scratch.Path(), scratch.Sub("A")), theirs(scratch.Path(), scratch.Sub("A"));
  Rig first(mine);
  first.vm.keyboard.Type(platform::Keys("x"));
  ASSERT_TRUE(first.workFile.Lock());
  ASSERT_EQ(mine.Remove(Place::kCurrentDirectory, DefaultStoryProfile().workFile), platform::kOk);
  Rig second(theirs);
  ASSERT_TRUE(second.workFile.Lock());
  second.workFile.Open();
  second.workFile.WriteHeader(core::EmployerHeader{}, "THEIRS");
  try {
    first.workFile.Open();
    ADD_FAILURE() << "the first program went on";
  } catch (const platform::ProgramEnded& ended) {
    EXPECT_EQ(ended.how, platform::ProgramEnded::How::kHalted);
    EXPECT_EQ(first.vm.screen.Text(16, 30, 22), "Codigo de Error:    90");
  }
  EXPECT_EQ(second.workFile.ReadHeader().noticeCount, 0);
  EXPECT_EQ(second.workFile.Open(), 1);
}

}  // namespace
}  // namespace crash
