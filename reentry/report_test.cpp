#include "reentry/report.h"

#include <gtest/gtest.h>

#include "core/formats.h"
#include "core/printing.h"
#include "core/test_employer.h"
#include "platform/virtual/virtual_machine.h"
#include "reentry/program.h"

namespace reentry {
namespace {

// Only the page number varies; the fixed date keeps the expected title line constant.
core::ReportInputs Inputs(int page) {
  const core::EmployerHeader employer = core::test::SampleEmployer();
  core::ReportInputs in;
  in.page = page;
  in.employerName = employer.name;
  in.registration = employer.registration;
  in.checkDigit = employer.checkDigit;
  in.guideFirst = employer.guideFirst;
  in.guideSecond = employer.guideSecond;
  in.screenDate = "28-01-1996";
  return in;
}

// A REINGRES notice line, 168 characters.
constexpr std::string_view kLine =
    "A123456789" "5" "1234567890" "3"
    "GARCIA                     " "                           " "JUAN CARLOS                "
    "012345" "000000" "1" "2" "6" "15011996" "007" "  " "08" "12" "400"
    "K,\"1\"     " " " "GALJ800101HDFRPN09" "9";

TEST(ReentryPageHeader, NineLinesWithTheEmployerAndThePage) {
  std::vector<std::string> lines = Program().profile.PageHeader(Inputs(1));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0],
            "PELDRANO                          COMUNICACION DE MOVIMIENTOS DE REINGRESO  EN  "
            "VALDORIQUENTAMASPIROL                  28-01-1996");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "NOMBRE DE LA EMPRESA : ACME SA                       ");
  EXPECT_EQ(lines[3],
            "REGISTRO PATRONAL : A123456789-5       "
            "                      NUMERO DE GUIA : 12-400 "
            "                             HOJA No:   1");
  EXPECT_EQ(lines[3].size(), 126u);
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6].size(), 153u);
  EXPECT_EQ(lines[8].size(), 153u);
}

TEST(ReentryPageHeader, NameIsCutToThirtyAndPagesRightAlignInThree) {
  core::ReportInputs in = Inputs(123);
  in.employerName = "COMPANIA INDUSTRIAL DEL NORTE DE MEXICO";
  std::vector<std::string> lines = Program().profile.PageHeader(in);
  EXPECT_EQ(lines[2], "NOMBRE DE LA EMPRESA : COMPANIA INDUSTRIAL DEL NORTE ");
  EXPECT_EQ(lines[3].substr(114), "HOJA No: 123");
  EXPECT_EQ(Program().profile.PageHeader(Inputs(1000))[3].substr(114), "HOJA No: %1000");
}

TEST(ReentryDetailLine, StandsUnderTheDashesOfTheHeader) {
  std::string detail = Program().profile.DetailLine(51, kLine);
  EXPECT_EQ(detail,
            "  51  1234567890  3  GALJ800101HDFRPN09  GARCIA  JUAN CARLOS                               "
            "   $ 0123.45       1     2       6    15011996 007  K,\"1\"     ");
  ASSERT_EQ(detail.size(), 153u);
  // Every non-blank column of the detail sits under a dash of header line 9.
  std::string dashes = Program().profile.PageHeader(Inputs(1))[8];
  for (size_t i = 0; i < detail.size(); ++i) {
    if (detail[i] == ' ' || detail[i] == '$' || detail[i] == '.') continue;
    EXPECT_EQ(dashes[i], '-') << "column " << i + 1;
  }
}

TEST(ReentryDetailLine, ZeroSalaryPrintsBlankAndShortLinesDoNotShift) {
  std::string line(kLine);
  line.replace(103, 6, "000000");
  EXPECT_EQ(Program().profile.DetailLine(1, line).substr(93, 13), std::string(13, ' '));
  // A line cut short by a damaged file prints what it holds, blanks for the rest.
  std::string detail = Program().profile.DetailLine(10000, "A123456789" "5" "987");
  EXPECT_EQ(detail.substr(0, 21), "%10000  987          ");
  EXPECT_EQ(detail.size(), 155u);
}

TEST(ReentryDetailLine, JoinsTheNamesWithoutTheirTrailingSpacesInFiftyColumns) {
  static const struct {
    std::string_view paternal, maternal, given;
    std::string_view name;  // columns 42 to 91
  } cases[] = {
      {"GARCIA", "LOPEZ", "JUAN CARLOS", "GARCIA LOPEZ JUAN CARLOS                          "},
      {"GARCIA", "", "JUAN", "GARCIA  JUAN                                      "},
      {"", "", "", "                                                  "},
      {" DE LA O", "MA. DEL  MAR", "ANA", " DE LA O MA. DEL  MAR ANA                         "},
      // Cut at fifty: the given name loses its end, then the space before it.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZA", "BCDEFGHIJKLMNOPQRSTU", "JUAN",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZA BCDEFGHIJKLMNOPQRSTU J"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZA", "BCDEFGHIJKLMNOPQRSTUV", "JUAN",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZA BCDEFGHIJKLMNOPQRSTUV "},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZA", "BCDEFGHIJKLMNOPQRSTUVWXYZAB", "JUAN",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZA BCDEFGHIJKLMNOPQRSTUVW"},
  };
  for (const auto& c : cases) {
    std::string line(kLine);
    line.replace(22, 81, core::Fixed(c.paternal, 27) + core::Fixed(c.maternal, 27) + core::Fixed(c.given, 27));
    std::string detail = Program().profile.DetailLine(1, line);
    EXPECT_EQ(detail.substr(41, 50), c.name) << c.paternal << "/" << c.maternal << "/" << c.given;
    EXPECT_EQ(detail.substr(91, 15), "   $ 0123.45   ");  // what follows stays in place
  }
}

TEST(ReentryDetailLine, ALineCutInTheSalaryPrintsTheDigitsItHolds) {
  std::string_view line = kLine.substr(0, 105);  // salary digits "01" only
  EXPECT_EQ(Program().profile.DetailLine(3, line),
            "   3  1234567890  3                      GARCIA  JUAN CARLOS                                  $ 01  ." +
                std::string(52, ' '));
  EXPECT_EQ(Program().profile.DetailLine(3, kLine.substr(0, 103)).substr(93, 13), std::string(13, ' '));
}

TEST(ReentryTotalLine, PrintsTheSixCharactersOfTheCount) {
  EXPECT_EQ(Program().profile.TotalLine("000012"), "   NUMERO TOTAL DE REGISTROS ===> 000012");
  EXPECT_EQ(Program().profile.TotalLine("12"), "   NUMERO TOTAL DE REGISTROS ===> 12    ");
}


// Option 3 of PELDRANO from the bytes of A:REINGRES to the printer's paper.
struct PeldranoListing {
  explicit PeldranoListing(platform::KeyScript keys)
      : vm(std::move(keys)),
        con(vm.screen, vm.keyboard),
        recovery(con, vm.machine, Program().profile.termination),
        workFile(vm.files, recovery, "MOV.REI", "REINVO.RAN"),
        session(vm.machine, con, Program().profile, recovery, workFile) {
    // A later capture for another employer: its name and check digit are printed.
    core::EmployerHeader other;
    other.registration = "Z999999999";
    other.checkDigit = "1";
    other.name = "OTRA EMPRESA";
    vm.files.Contents(platform::Place::kCurrentDirectory, "MOV.REI") = core::EncodeHeader(other, "").bytes;
    session.recordCount = 1;
    session.screenDate = "28-01-1996";
  }
  // Pages as the printer receives them, split at the form feeds.
  std::vector<std::string> List(int notices) {
    std::string bytes;
    for (int i = 0; i < notices; ++i) bytes += std::string(kLine) + "\r\n";
    char count[16];
    std::snprintf(count, sizeof count, "%06d", notices);
    bytes += "*************" + std::string(43, ' ') + count + std::string(71, ' ') + "12400" + std::string(29, ' ') +
             "9\r\n";
    vm.files.Contents(platform::Place::kDriveA, "REINGRES") = bytes;
    core::PrintingProcedure(session);
    std::vector<std::string> pages;
    std::string& paper = vm.printer.paper;
    for (size_t at = 0, feed; (feed = paper.find('\f', at)) != std::string::npos; at = feed + 1)
      pages.push_back(paper.substr(at, feed - at));
    return pages;
  }
  platform::VirtualMachine vm;
  console::Console con;
  recovery::Recovery recovery;
  core::WorkFile workFile;
  core::CaptureSession session;
};

// Stops just before the page number, so a test adds its three characters and then kColumnHeads,
// which begins by ending that line.
const std::string kPageTop =
    "PELDRANO                          COMUNICACION DE MOVIMIENTOS DE REINGRESO  EN  "
    "VALDORIQUENTAMASPIROL                  28-01-1996\r\n"
    "\r\n"
    "NOMBRE DE LA EMPRESA : OTRA EMPRESA                  \r\n"
    "REGISTRO PATRONAL : A123456789-1                             NUMERO DE GUIA : 12-400 "
    "                             HOJA No: ";
const std::string kColumnHeads =
    "\r\n\r\n\r\n"
    "NUM.  NUMERO DE   D    CLAVE UNICA DE                                                          SALARIO      "
    "TIPO  TIPO  JORNADA   FECHA        CLAVE  DEL\r\n"
    "SEC.  SEG.SOCIAL  V   REG. POBLACIONAL   NOMBRE DEL ASEGURADO                                    BASE       "
    "TRA.  SAL.  REDUCIDA  MOVTO.  UMF  TRABAJADOR\r\n"
    "----  ----------  -  ------------------  --------------------------------------------------   ----------    "
    "----  ----  -------- -------- ---  ----------\r\n";
// The sequence text must be padded to four columns by the caller, as in "  50".
std::string Detail(std::string_view sequence) {
  return std::string(sequence) +
         "  1234567890  3  GALJ800101HDFRPN09  GARCIA  JUAN CARLOS                                  $ 0123.45       "
         "1     2       6    15011996 007  K,\"1\"     \r\n";
}

// Fifty details fill a page, so the total moves to the next one, which carries the full header but
// no detail.
TEST(ReingresListing, FiftyNoticesPutTheTotalAloneOnASecondPage) {
  PeldranoListing run(platform::Keys("SS\rS"));
  std::vector<std::string> pages = run.List(50);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].substr(0, kPageTop.size() + 3 + kColumnHeads.size()), kPageTop + "  1" + kColumnHeads);
  EXPECT_EQ(pages[0].substr(pages[0].size() - Detail("  50").size()), Detail("  50"));
  EXPECT_EQ(pages[1], kPageTop + "  2" + kColumnHeads + "\r\n   NUMERO TOTAL DE REGISTROS ===> 000050\r\n");
  // The last page is ended by a form feed too; without it List would not return that page.
  EXPECT_TRUE(run.vm.printer.paper.ends_with("000050\r\n\f"));
}

TEST(ReingresListing, FiftyOneNoticesContinueTheSequenceOnPageTwo) {
  PeldranoListing run(platform::Keys("SS\rS"));
  std::vector<std::string> pages = run.List(51);
  ASSERT_EQ(pages.size(), 2u);
  size_t details = kPageTop.size() + 3 + kColumnHeads.size();
  EXPECT_EQ(pages[0].substr(details, Detail("   1").size()), Detail("   1"));
  // The exact size shows that page one holds fifty details and nothing after them.
  EXPECT_EQ(pages[0].size(), details + 50 * Detail("   1").size());
  EXPECT_EQ(pages[1],
            kPageTop + "  2" + kColumnHeads + Detail("  51") + "\r\n   NUMERO TOTAL DE REGISTROS ===> 000051\r\n");
}

}  // namespace
}  // namespace reentry
