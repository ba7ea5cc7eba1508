#include "reentry/record.h"

#include <gtest/gtest.h>

#include "core/diskette_file.h"
#include "core/test_employer.h"
#include "platform/virtual/virtual_machine.h"
#include "reentry/notice_screen.h"
#include "reentry/program.h"

namespace reentry {
namespace {

core::EmployerHeader Employer() { return core::test::SampleEmployer(3); }

// A notice as the capture stores it; its reserved bytes hold junk on purpose.
core::Record Notice(std::string_view workerKey, std::string_view populationKey) {
  core::Record r;
  r.bytes.replace(118, 9, "XXXXXXXXX");
  r.bytes[137] = 'X';
  r.bytes[156] = 'X';
  r.Set(0, 10, "1234567890");
  r.Set(10, 1, "3");
  r.Set(11, 27, "GARCIA");
  r.Set(38, 27, "LOPEZ");
  r.Set(65, 27, "JUAN");
  r.Set(field::kSalary, "012345");
  r.Set(field::kZeros, "000000");
  r.Set(field::kWorkerType, "1");
  r.Set(field::kSalaryType, "2");
  r.Set(field::kReducedWeek, "6");
  r.Set(field::kMovementDate, "15011996");
  r.Set(field::kUmf, "007");
  r.Set(field::kWorkerKey, workerKey);
  r.Set(field::kPopulationKey, populationKey);
  return r;
}

TEST(ReentryDisketteLine, PlacesEveryFieldAndReplacesTheReservedBytes) {
  std::string line = Program().profile.DisketteLine(Employer(), Notice("K-1", "GALJ800101HDFRPN09"));
  EXPECT_EQ(line,
            "A123456789" "5" "1234567890" "3"
            "GARCIA                     " "LOPEZ                      " "JUAN                       "
            "012345" "000000" "1" "2" "6" "15011996" "007" "  " "08" "12" "400"
            "K-1       " " " "GALJ800101HDFRPN09" "9");
  EXPECT_EQ(line.size(), 168u);
}

TEST(ReentryDisketteLine, EmptyKeysAreSpacesAndTheLineStillEndsInNine) {
  std::string line = Program().profile.DisketteLine(Employer(), Notice("", ""));
  ASSERT_EQ(line.size(), 168u);
  EXPECT_EQ(line.substr(138, 10), "          ");  // positions 139-148
  EXPECT_EQ(line.substr(148, 1), " ");           // position 149
  EXPECT_EQ(line.substr(149, 18), std::string(18, ' '));
  EXPECT_EQ(line.substr(167), "9");
  EXPECT_EQ(line.substr(133, 5), "12400");  // the guide number stands on every line
}

TEST(ReentryDisketteLine, HeaderFieldsOfTheWrongWidthKeepTheLayout) {
  core::EmployerHeader h = Employer();
  h.registration = "A12";
  h.guideSecond = "40";
  std::string line = Program().profile.DisketteLine(h, Notice("K", ""));
  ASSERT_EQ(line.size(), 168u);
  EXPECT_EQ(line.substr(0, 12), "A12       51");
  EXPECT_EQ(line.substr(131, 7), "081240 ");
}

TEST(ReentryRebuildCopy, CopiesTheFieldsAndLeavesTheReservedBytes) {
  core::Record from = Notice("K-1", "GALJ800101HDFRPN09");
  core::Record to;
  Program().profile.RebuildCopy(from, to);
  core::Record expected = from;
  expected.bytes.replace(118, 9, "         ");
  expected.bytes[137] = ' ';
  expected.bytes[156] = ' ';
  EXPECT_EQ(to, expected);
}


// Option 2 of PELDRANO from its work file to the bytes of A:REINGRES.
struct Peldrano {
  explicit Peldrano(platform::KeyScript keys)
      : vm(std::move(keys)),
        con(vm.screen, vm.keyboard),
        recovery(con, vm.machine, Program().profile.termination),
        workFile(vm.files, recovery, "MOV.REI", "REINVO.RAN"),
        session(vm.machine, con, Program().profile, recovery, workFile) {}
  std::string Export(const std::vector<core::Record>& notices) {
    core::EmployerHeader h = Employer();
    h.noticeCount = static_cast<int16_t>(notices.size());
    std::string bytes = core::EncodeHeader(h, std::string(36, '*')).bytes;
    for (const auto& n : notices) bytes += n.bytes;
    vm.files.Contents(platform::Place::kCurrentDirectory, "MOV.REI") = bytes;
    session.recordCount = static_cast<int>(notices.size()) + 1;
    core::DisketteFileProcedure(session);
    return vm.files.Contents(platform::Place::kDriveA, "REINGRES");
  }
  platform::VirtualMachine vm;
  console::Console con;
  recovery::Recovery recovery;
  core::WorkFile workFile;
  core::CaptureSession session;
};

TEST(Reingres, LiveNoticesThenTheSummaryEachOf168CharactersAndCrLf) {
  core::Record deleted = Notice("K-2", "");
  Program().profile.MarkDeleted(deleted);
  deleted.Set(0, 11, "");
  core::Record second = Notice("7", "");
  second.Set(0, 10, "9876543210");
  Peldrano run(platform::Keys("S\rSs"));
  std::string file = run.Export({Notice("K-1", "GALJ800101HDFRPN09"), deleted, second});
  EXPECT_EQ(file,
            "A123456789" "5" "1234567890" "3"
            "GARCIA                     " "LOPEZ                      " "JUAN                       "
            "012345" "000000" "1" "2" "6" "15011996" "007" "  " "08" "12" "400"
            "K-1       " " " "GALJ800101HDFRPN09" "9" "\r\n"
            "A123456789" "5" "9876543210" "3"
            "GARCIA                     " "LOPEZ                      " "JUAN                       "
            "012345" "000000" "1" "2" "6" "15011996" "007" "  " "08" "12" "400"
            "7         " " " "                  " "9" "\r\n"
            "*************                                           000002"
            "                                                                       "
            "12400                             9\r\n");
  EXPECT_EQ(file.size(), 3u * 170);
  // The work file after the rebuild: the header counting 2, the two live notices.
  std::string work = run.vm.files.Contents(platform::Place::kCurrentDirectory, "MOV.REI");
  ASSERT_EQ(work.size(), 3u * core::kRecordLength);
  EXPECT_EQ(work.substr(0, 84), "A1234567895ACME SA                       12400" + std::string("\x02\x00", 2) +
                                    std::string(36, '*'));
  EXPECT_EQ(work.substr(core::kRecordLength, 11), "12345678903");
  EXPECT_EQ(work.substr(2 * core::kRecordLength, 11), "98765432103");
  EXPECT_EQ(work.substr(2 * core::kRecordLength + 127, 11), "7          ");
}

TEST(Reingres, NoLiveNoticesGiveTheSummaryAlone) {
  core::Record deleted = Notice("K", "");
  deleted.Set(0, 11, "");
  Peldrano run(platform::Keys("S\rSs"));
  EXPECT_EQ(run.Export({deleted}),
            "*************                                           000000"
            "                                                                       "
            "12400                             9\r\n");
  // One record of 157 bytes: the header is left even when no notice is.
  EXPECT_EQ(run.vm.files.Contents(platform::Place::kCurrentDirectory, "MOV.REI").size(), 157u);
}

TEST(Reingres, TheScreenNamesReingres) {
  Peldrano run(platform::Keys("S\rSs"));
  run.Export({Notice("K", "")});
  EXPECT_EQ(run.vm.screen.Text(19, 8, 66), "Retire del Drive A el Diskette con el archivo REINGRES ya obtenido");
}

}  // namespace
}  // namespace reentry
