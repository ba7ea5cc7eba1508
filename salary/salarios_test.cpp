// A:SALARIOS and its listing from work files an earlier run left behind: the
// whole program is run through options 2 and 3, and the diskette file, the
// rebuilt work file and the paper are compared with their layouts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/diskette_check.h"
#include "core/test_day_run.h"
#include "core/program.h"
#include "fields/check_digits.h"
#include "platform/virtual/virtual_machine.h"
#include "salary/test_expected_listing.h"
#include "salary/program.h"

namespace salary {
namespace {

using platform::Keys;
using platform::Place;

using namespace core::test;  // the test machine's day, session and text helpers

std::string Digits(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

// Employer 0000012345-5, "MUEBLES SOL", guide 12-400.
std::string Header(int noticeCount) {
  std::string bytes = "0000012345" "5" + Pad("MUEBLES SOL", 30) + "12" "400";
  bytes += static_cast<char>(noticeCount & 0xFF);
  bytes += static_cast<char>((noticeCount >> 8) & 0xFF);
  bytes += std::string(33, '*') + Spaces(3);
  return Pad(bytes, 157);
}

// The digit the capture would have checked the number against.
std::string DigitOf(const std::string& ssn) { return std::to_string(fields::SocialSecurityCheckDigit(ssn)); }

// A name of letters alone for the n-th notice: 1 is "A", 27 is "AA".
std::string Letters(int n) {
  std::string text;
  for (; n > 0; n = (n - 1) / 26) text.insert(text.begin(), static_cast<char>('A' + (n - 1) % 26));
  return text;
}

struct Notice {
  std::string ssn = "1000000000";
  std::string paternal = "PEREZ", maternal = "", given = "JUAN";
  std::string salary = "012345", codes = "102", date = "10011996";
  std::string workerKey = "", populationKey = "";
  // What an earlier program or a damaged disk left in the reserved bytes.
  char reserved = ' ';
  bool deleted = false;

  std::string Record() const {
    std::string r = (deleted ? Spaces(11) : ssn + DigitOf(ssn)) + Pad(paternal, 27) + Pad(maternal, 27) +
                    Pad(given, 27) + salary + "000000" + codes + date + std::string(12, reserved) +
                    Pad(workerKey, 10) + std::string(1, reserved) + Pad(deleted ? "" : populationKey, 18) +
                    std::string(1, reserved);
    return r;
  }
  // The record as the rebuild writes it: the reserved bytes are not copied.
  std::string Rebuilt() const {
    Notice copy = *this;
    copy.reserved = ' ';
    return copy.Record();
  }
  std::string Line() const {
    std::string r = Record();
    return "0000012345" "5" + r.substr(0, 115) + Spaces(5) + "07" "12" "400" + r.substr(127, 10) + " " +
           r.substr(138, 18) + "9";
  }
  std::string Detail(int sequence) const {
    std::string name = paternal + " " + maternal + " " + given;
    std::string money = std::stoi(salary) > 0 ? " $ " + salary.substr(0, 4) + "." + salary.substr(4) + "   " : Spaces(13);
    char seq[8];
    std::snprintf(seq, sizeof seq, "%4d", sequence);
    return seq + std::string("  ") + ssn + "  " + DigitOf(ssn) + "  " + Pad(populationKey, 18) + "  " + Pad(name, 50) +
           "  " + money + "    " + codes.substr(0, 1) + "     " + codes.substr(1, 1) + "       " + codes.substr(2, 1) +
           "    " + date + " " + Pad(workerKey, 10);
  }
};

std::string Summary(int count) {
  return std::string(13, '*') + Spaces(43) + Digits(count, 6) + Spaces(71) + "12" "400" + Spaces(29) + "9";
}

std::string PageHeader(int page) {
  return test::PageHeader(Pad("MUEBLES SOL", 30), "0000012345", "5", "12", "400", page);
}

std::string Total(int count) { return "\r\nNUMERO TOTAL DE REGISTROS ===> " + Digits(count, 6) + "\r\n\f"; }

struct Outcome {
  std::string workFile, diskette, paper;
  bool rebuildFileLeft = false;
  std::string how;
};

// Options 2 and 3 and back to the launcher, on the test machine of 28-01-1996.
Outcome ExportAndList(const std::string& workFile) {
  platform::VirtualMachine vm(Keys("2\rS\rSS") + Keys("3\rSS\rS") + Keys("9\r"), {28, 1, 1996});
  vm.files.Contents(Place::kCurrentDirectory, "MOV.RAN") = workFile;
  Outcome run;
  try {
    core::RunCaptureProgram(vm.machine, Program().profile);
  } catch (const platform::ProgramEnded& ended) {
    run.how = ended.how == platform::ProgramEnded::How::kStarted ? ended.program : ended.what();
  }
  run.workFile = vm.files.Contents(Place::kCurrentDirectory, "MOV.RAN");
  if (vm.files.Has(Place::kDriveA, "SALARIOS")) run.diskette = vm.files.Contents(Place::kDriveA, "SALARIOS");
  run.rebuildFileLeft = vm.files.Has(Place::kCurrentDirectory, "SALNVO.RAN");
  run.paper = vm.printer.paper;
  return run;
}

// Option 3 alone on a diskette file as found on drive A: the diskette put in,
// then whatever the screen asks next answered with a key, and 9.
struct Listed {
  std::string paper, noFileRow;
};
Listed ListOnly(const std::string& diskette, const std::string& keys = "3\rS") {
  platform::VirtualMachine vm(Keys(keys), {28, 1, 1996});
  vm.files.Contents(Place::kCurrentDirectory, "MOV.RAN") = Header(0);
  vm.files.Contents(Place::kDriveA, "SALARIOS") = diskette;
  try {
    core::RunCaptureProgram(vm.machine, Program().profile);
  } catch (const platform::ProgramEnded&) {
  }
  return {vm.printer.paper, vm.screen.Text(11, 18, 46)};
}

std::vector<std::string> Lines(const std::string& bytes, size_t length) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size(); at += length) lines.push_back(bytes.substr(at, length));
  return lines;
}

// 51 notices: the 51st is alone on page 2, sequence numbers go on across the
// page break, and page 2's header counts its page in three columns.
TEST(SalariosListing, FiftyOneNoticesFillPageOneAndCarryTheSequenceOntoPageTwo) {
  std::vector<Notice> notices(51);
  for (int i = 0; i < 51; ++i) {
    notices[i].ssn = std::to_string(2000000000 + i);
    notices[i].given = "N" + Letters(i + 1);
  }
  notices[9].populationKey = "PELJ700101HDFRRN04";
  notices[9].workerKey = "A-1";
  notices[9].maternal = "RIOS";
  std::string work = Header(51);
  for (const Notice& n : notices) work += n.Record();

  Outcome run = ExportAndList(work);
  EXPECT_EQ(run.how, "VELTRAM");
  std::string paper = PageHeader(1);
  for (int i = 0; i < 50; ++i) paper += notices[i].Detail(i + 1) + "\r\n";
  paper += "\f" + PageHeader(2) + notices[50].Detail(51) + "\r\n" + Total(51);
  EXPECT_EQ(Lines(run.paper, 200), Lines(paper, 200));
  EXPECT_EQ(notices[50].Detail(51).substr(0, 16), "  51  2000000050");
}

// 50 notices fill page 1; the total comes on a page of its own under a header.
TEST(SalariosListing, FiftyNoticesPutTheTotalOnASecondPage) {
  std::vector<Notice> notices(50);
  for (int i = 0; i < 50; ++i) notices[i].ssn = std::to_string(3000000000LL + i);
  std::string work = Header(50);
  for (const Notice& n : notices) work += n.Record();
  Outcome run = ExportAndList(work);
  std::string paper = PageHeader(1);
  for (int i = 0; i < 50; ++i) paper += notices[i].Detail(i + 1) + "\r\n";
  paper += "\f" + PageHeader(2) + Total(50);
  EXPECT_EQ(Lines(run.paper, 200), Lines(paper, 200));
}

// Three live notices around a deleted one; reserved bytes holding something
// are neither written to the diskette nor carried into the rebuilt work file.
TEST(SalariosFile, LiveNoticesAroundADeletedOneAreWrittenInRecordOrderAndRenumbered) {
  const Notice first{.ssn = "1111111111", .salary = "123450", .reserved = '#'};
  const Notice deleted{.ssn = "2222222222", .deleted = true};
  const Notice second{.ssn = "3333333333", .salary = "008500", .workerKey = "Q\"9,"};
  const Notice third{.ssn = "4444444444", .populationKey = "PELJ700101HDFRRN04"};
  std::string work = Header(4) + first.Record() + deleted.Record() + second.Record() + third.Record();

  Outcome run = ExportAndList(work);
  const std::vector<std::string> lines = {first.Line(), second.Line(), third.Line(), Summary(3)};
  std::string expected;
  for (const std::string& line : lines) {
    ASSERT_EQ(line.size(), 168u);
    if (&line != &lines.back()) {
      EXPECT_EQ(line.substr(131, 2), "07");
    }
    EXPECT_EQ(line.substr(133, 5), "12400");
    EXPECT_EQ(line.back(), '9');
    expected += line + "\r\n";
  }
  EXPECT_EQ(Lines(run.diskette, 170), Lines(expected, 170));
  EXPECT_EQ(first.Line().substr(103, 6), "123450");
  EXPECT_EQ(second.Line().substr(103, 6), "008500");
  EXPECT_EQ(Lines(run.workFile, 157), Lines(Header(3) + first.Rebuilt() + second.Rebuilt() + third.Rebuilt(), 157));
  EXPECT_FALSE(run.rebuildFileLeft);
  EXPECT_EQ(run.paper, PageHeader(1) + first.Detail(1) + "\r\n" + second.Detail(2) + "\r\n" + third.Detail(3) +
                           "\r\n" + Total(3));
}

// Every notice deleted: the summary line alone, and a header-only work file.
TEST(SalariosFile, AllNoticesDeletedLeaveTheSummaryAloneAndAHeaderOnlyWorkFile) {
  Notice gone;
  gone.deleted = true;
  Outcome run = ExportAndList(Header(2) + gone.Record() + gone.Record());
  EXPECT_EQ(run.diskette, Summary(0) + "\r\n");
  EXPECT_EQ(run.workFile, Header(0));
  // Listed, such a file is a page header, taking its numbers from the summary
  // line, and the total: no detail line is made of the summary.
  EXPECT_EQ(run.paper, test::PageHeader(Pad("MUEBLES SOL", 30), "**********", "5", "12", "400", 1) + Total(0));
}

// A work file cut in its second notice, whose header counts three: the one
// whole notice is written and counted, and the rebuilt file holds it alone.
TEST(SalariosFile, AWorkFileCutShortIsReadAsFarAsItsWholeRecordsGo) {
  const Notice whole{.ssn = "5555555555"}, cut{.ssn = "6666666666"};
  Outcome run = ExportAndList(Header(3) + whole.Record() + cut.Record().substr(0, 100));
  EXPECT_EQ(run.diskette, whole.Line() + "\r\n" + Summary(1) + "\r\n");
  EXPECT_EQ(run.workFile, Header(1) + whole.Rebuilt());
  EXPECT_EQ(run.paper, PageHeader(1) + whole.Detail(1) + "\r\n" + Total(1));
}

// A diskette file too short for one line, or empty, is no file to list: it
// is said so and not a byte goes to the printer.
TEST(SalariosListing, AFileShorterThanOneLineIsRefusedWithoutMovingThePaper) {
  const Notice one{};
  for (const std::string& bytes : {std::string(), one.Line().substr(0, 100), std::string(167, '*')}) {
    Listed listed = ListOnly(bytes);
    EXPECT_EQ(listed.noFileRow, "NO EXISTE ARCHIVO DE MODIFICACIONES DE SALARIO") << bytes.size() << " bytes";
    EXPECT_EQ(listed.paper, "") << bytes.size() << " bytes";
  }
}

// A stored zero salary is listed as thirteen spaces; a notice without a
// population key or a worker key has spaces in their places.
// A zero salary cannot be typed, so option 2 never writes one; a diskette
// made elsewhere may still carry it, and its listing leaves the amount blank.
TEST(SalariosListing, ZeroSalaryAndMissingKeysPrintAsSpaces) {
  Notice zero;
  zero.salary = "000000";
  zero.maternal = "";
  Listed run = ListOnly(zero.Line() + "\r\n" + Summary(1) + "\r\n", "3\rSS\rS");
  std::string detail = zero.Detail(1);
  ASSERT_EQ(detail.size(), 148u);
  EXPECT_EQ(detail.substr(93, 13), Spaces(13));
  EXPECT_EQ(detail.substr(21, 18), Spaces(18));
  EXPECT_EQ(detail.substr(41, 11), "PEREZ  JUAN");
  EXPECT_EQ(run.paper, PageHeader(1) + detail + "\r\n" + Total(1));
}

TEST(SalariosFile, TheFileOption2WritesPassesTheChecker) {
  const Notice first{.ssn = "1111111111", .salary = "123450"};
  const Notice second{.ssn = "3333333333", .salary = "008500", .workerKey = "Q\"9,"};
  const Notice third{.ssn = "4444444444", .populationKey = "PELJ700101HDFRRN04"};
  Outcome run = ExportAndList(Header(3) + first.Record() + second.Record() + third.Record());
  core::DisketteCheck check = core::CheckDisketteFile(run.diskette, Program().profile, {28, 1, 1996});
  EXPECT_EQ(check.notices, 3);
  EXPECT_TRUE(check.faults.empty()) << check.faults[0].field << " at line " << check.faults[0].line;
  std::string damaged = run.diskette;
  damaged.replace(126, 2, "08");  // PELDRANO's movement type
  check = core::CheckDisketteFile(damaged, Program().profile, {28, 1, 1996});
  ASSERT_FALSE(check.faults.empty());
  EXPECT_EQ(check.faults[0].column, 127);
}

TEST(SalariosFile, ANoticeWithAZeroSalaryIsNamedAndNothingIsWritten) {
  Notice good, zero;
  zero.ssn = "2468013579";
  zero.salary = "000000";
  const std::string work = Header(2) + good.Record() + zero.Record();
  Outcome run = ExportAndList(work);
  EXPECT_EQ(run.diskette, "");
  EXPECT_EQ(run.workFile, work);
}

}  // namespace
}  // namespace salary
