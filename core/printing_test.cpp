#include "core/printing.h"

#include <gtest/gtest.h>


#include "core/header_screen.h"
#include "platform/device_codes.h"
#include "core/test_listing_file.h"
#include "platform/virtual/virtual_machine.h"

namespace core {
namespace {

using namespace std::string_literals;
using platform::Keys;
using platform::Place;

using namespace test::listing;

// StartUp is not run here: no lock is taken, and the constructor itself sets the record count and
// screen date that a started program would have.
struct ListingRun {
  explicit ListingRun(platform::KeyScript keys)
      : vm(std::move(keys)),
        con(vm.screen, vm.keyboard),
        recovery(con, vm.machine, profile.termination),
        workFile(vm.files, recovery, profile.workFile, profile.rebuildFile),
        session(vm.machine, con, profile, recovery, workFile) {
    // Registration A123456789 and check digit 7 differ from the B987654321 and 5 of the diskette
    // lines; otherwise the paper could not show where a value came from.
    EmployerHeader h;
    h.registration = "A123456789";
    h.checkDigit = "7";
    h.name = "NUEVA EMPRESA";
    vm.files.Contents(Place::kCurrentDirectory, "WORK.TST") = EncodeHeader(h, std::string(36, '#')).bytes;
    session.recordCount = 1;
    session.screenDate = "28-01-1996";
  }
  // Creates the diskette file even when the text is empty. A test of an absent file must call
  // PrintingProcedure directly.
  void List(const std::string& file) {
    vm.files.Contents(Place::kDriveA, "LINEAS.DAT") = file;
    PrintingProcedure(session);
  }

  // Members are built in this order, whatever the initializer list says. The profile must precede
  // recovery and workFile, which take texts and file names from it, and the session comes last
  // because it joins them all.
  ProgramProfile profile = TestProfile();
  platform::VirtualMachine vm;
  console::Console con;
  recovery::Recovery recovery;
  WorkFile workFile;
  CaptureSession session;
};

// S when the diskette is in, "S" + Enter to the question, S once it is out.
const platform::KeyScript kGoOn = Keys("SS\rS");
const std::string kHeader =
    "PAGE 1\r\nB987654321-7 NUEVA EMPRESA                  12-400 28-01-1996\r\n";

TEST(Printing, ListsEachLineUnderAHeaderThenTheTotal) {
  ListingRun run(kGoOn);
  run.List(File(3));
  // The registration number and guide number come from the diskette, the
  // check digit and the name from the work file.
  EXPECT_EQ(run.vm.printer.paper, kHeader + "1:1000000001\r\n2:1000000002\r\n3:1000000003\r\n\r\nTOTAL 000003\r\n\f");
  // Header, detail lines and total go out as one print job, not one job a line.
  EXPECT_EQ(run.vm.printer.jobs, 1);
  EXPECT_EQ(run.vm.keyboard.Remaining(), 0u);
}

// A page is closed as soon as its 50th line is out, not when a 51st arrives. That is why exactly
// 50 notices already need a second page for the total.
TEST(Printing, PagesHoldFiftyDetailLines) {
  static const struct {
    int notices;
    int formFeeds;
    std::string_view lastPage;  // what follows the last page header
  } cases[] = {
      {50, 2, "\r\nTOTAL 000050\r\n\f"},                  // the total alone on page 2
      {51, 2, "51:1000000051\r\n\r\nTOTAL 000051\r\n\f"},  // sequence goes on across pages
      {100, 3, "\r\nTOTAL 000100\r\n\f"},
      {101, 3, "101:1000000101\r\n\r\nTOTAL 000101\r\n\f"},
  };
  for (const auto& c : cases) {
    ListingRun run(kGoOn);
    run.List(File(c.notices));
    const std::string& paper = run.vm.printer.paper;
    EXPECT_EQ(std::count(paper.begin(), paper.end(), '\f'), c.formFeeds) << c.notices;
    // Each page ends in one form feed, so their count is also the number of the last page: 100
    // notices give 3, and the last header reads PAGE 3.
    std::string pageHeader = "\fPAGE " + std::to_string(c.formFeeds) + "\r\n";
    size_t last = paper.rfind(pageHeader);
    ASSERT_NE(last, std::string::npos) << c.notices;
    // The search starts after the PAGE line and finds the end of the header's second line; + 2
    // steps over its CR LF to the first byte of the page body.
    size_t body = paper.find("\r\n", last + pageHeader.size()) + 2;
    EXPECT_EQ(paper.substr(body), c.lastPage) << c.notices;
    // Page 1 ends after its 50th detail line.
    EXPECT_NE(paper.find("50:1000000050\r\n\fPAGE 2\r\n"), std::string::npos) << c.notices;
  }
}

TEST(Printing, AFileWithoutSummaryTotalsFromItsLastLine) {
  ListingRun run(kGoOn);
  std::string file = File(2, false);
  file.replace(170 + 56, 6, "000042");
  run.List(file);
  EXPECT_EQ(run.vm.printer.paper, kHeader + "1:1000000001\r\n2:1000000002\r\n\r\nTOTAL 000042\r\n\f");
}

TEST(Printing, AFileOfTheSummaryAloneListsNoDetail) {
  ListingRun run(kGoOn);
  // The registration number on the page is the ten asterisks, while the check digit 7 still comes
  // from the work file.
  run.List(Summary("000000") + "\r\n");
  EXPECT_EQ(run.vm.printer.paper,
            "PAGE 1\r\n**********-7 NUEVA EMPRESA                  12-400 28-01-1996\r\n\r\nTOTAL 000000\r\n\f");
}

TEST(Printing, DamagedLinesAreListedWholeAndCannotMoveThePaper) {
  ListingRun run(kGoOn);
  // The literal is split after \x07 because a hex escape takes every hex digit that follows, and
  // "12" would become part of it.
  std::string bytes = Line("B987654321", 1) + "\r\n" +        // a good first line
                      "B9876543215\f\x07" "12\r3\n4 short\r\n" +  // control bytes inside a line
                      std::string(400, 'L') + "\r\n" +          // longer than 168
                      "B98765432151000000004\x1A" + "LOST\r\n";  // the end-of-file byte
  run.List(bytes);
  EXPECT_EQ(run.vm.printer.paper, kHeader + "1:1000000001\r\n2:??12?3?4 s\r\n3:LLLLLLLLLL\r\n4:1000000004\r\n"
                                            "\r\nTOTAL       \r\n\f");  // the last line read holds no count
}

TEST(Printing, ScreensShowTheFirstLineAndThePrompts) {
  ListingRun run(kGoOn);
  run.List(File(1));
  const auto& s = run.vm.screen;
  EXPECT_EQ(s.Text(2, 25, 32), "OPCION 3 : IMPRESION HACIA PAPEL");
  EXPECT_EQ(s.Text(4, 1), std::string(80, ' '));  // the diskette prompt is cleared before printing
  EXPECT_EQ(s.Text(6, 1), std::string(80, ' '));
  EXPECT_EQ(s.Text(9, 25, 32), " DATOS GENERALES DE LA EMPRESA: ");
  EXPECT_EQ(s.Attr(9, 25), platform::kHighlightAttribute);
  EXPECT_EQ(s.Text(12, 22, 40), "NUMERO DE REGISTRO PATRONAL : B987654321");
  EXPECT_EQ(s.Text(13, 35, 23), "NUMERO DE GUIA : 12-400");
  EXPECT_EQ(s.Text(15, 20, 35), "DESEA IMPRIMIR ARCHIVO? (S/N) : (S)");
  EXPECT_EQ(s.Text(17, 32, 18), "FINAL DE IMPRESION");
  EXPECT_EQ(s.Text(19, 26, 30), "Retire el Diskette del Drive A");
  EXPECT_EQ(s.Attr(19, 26), platform::kHighlightAttribute);
  EXPECT_EQ(s.Text(21, 28, 26), "OPRIMA (S) PARA CONTINUAR.");
}

TEST(Printing, AnswerNPrintsNothing) {
  // N needs no further key: the script ends with its Enter, and another wait would throw out of
  // List.
  ListingRun run(Keys("SN\r"));
  run.List(File(3));
  EXPECT_EQ(run.vm.printer.paper, "");
  EXPECT_EQ(run.vm.printer.jobs, 0);
}

// 167 characters are one short of a first line, and an end-of-file byte in front hides the three
// good notices behind it. Both count as no file at all.
TEST(Printing, NoUsableFileShowsTheMessageAndTouchesNothing) {
  static const struct {
    const char* what;
    std::string file;  // "<none>": absent
  } cases[] = {
      {"absent", "<none>"},
      {"empty", ""},
      {"shorter than a line", File(3).substr(0, 167)},
      {"ends before its first line", "\x1A" + File(3)},
  };
  for (const auto& c : cases) {
    ListingRun run(Keys("Sx"));
    if (c.file == "<none>") {
      PrintingProcedure(run.session);
    } else {
      run.List(c.file);
    }
    EXPECT_EQ(run.vm.printer.paper, "") << c.what;
    EXPECT_EQ(run.vm.screen.Text(11, 18, 23), "NO HAY LINEAS DE PRUEBA") << c.what;
    EXPECT_EQ(run.vm.screen.Attr(11, 18), platform::kHighlightAttribute) << c.what;
    EXPECT_EQ(run.vm.screen.Text(13, 26, 30), "Retire el Diskette del Drive A") << c.what;
    EXPECT_EQ(run.vm.screen.Attr(13, 26), platform::kNormalAttribute) << c.what;
    EXPECT_EQ(run.vm.screen.Text(16, 13, 56), " Oprima cualquier tecla para regresar al MENU PRINCIPAL ") << c.what;
    // The listing neither creates a missing diskette file nor deletes one it cannot use.
    EXPECT_EQ(run.vm.files.Has(Place::kDriveA, "LINEAS.DAT"), c.file != "<none>") << c.what;
    EXPECT_EQ(run.vm.keyboard.Remaining(), 0u) << c.what;
  }
}

TEST(Printing, APrinterFailureResendsTheLineOnceItIsFixed) {
  ListingRun run(Keys("SS\r") + Keys("k") + Keys("S"));
  // The three zeros let the two header lines and the first detail line through.
  run.vm.printer.FailNext({0, 0, 0, platform::kOutOfPaper});  // the second detail line
  run.List(File(3));
  EXPECT_EQ(run.vm.printer.paper, kHeader + "1:1000000001\r\n2:1000000002\r\n3:1000000003\r\n\r\nTOTAL 000003\r\n\f");
  EXPECT_EQ(run.vm.keyboard.Remaining(), 0u);
}

TEST(Printing, ThePrinterIsShownAsWaitedForWhileItFinishesTheJob) {
  ListingRun run(kGoOn);
  std::string row23;
  run.vm.printer.atEndJob = [&] { row23 = run.vm.screen.Text(23, 1); };
  run.List(File(3));
  std::string waiting = "ESPERANDO A LA IMPRESORA ...";
  waiting.resize(80, ' ');
  EXPECT_EQ(row23, waiting);
  EXPECT_EQ(run.vm.screen.Text(23, 1), std::string(80, ' ')) << "gone once the job is printed";
}

TEST(Printing, ADamagedWorkFileHeaderCannotMoveThePaperEither) {
  // The page header's name and check digit come from the work file, not the
  // diskette: damaged bytes there are printed as "?" as in the lines.
  ListingRun run(kGoOn);
  EmployerHeader h;
  h.registration = "A123456789";
  h.checkDigit = "\f";
  // Each control byte becomes one "?", so the name keeps its width: 19 characters, 11 blanks up to
  // 30, then the hook's space. The printable "[2J" stays, harmless without its escape byte.
  h.name = "NUEVA\nEMP\rRESA\x0b\x1b[2J";
  run.vm.files.Contents(Place::kCurrentDirectory, "WORK.TST") = EncodeHeader(h, std::string(36, '#')).bytes;
  run.List(File(1));
  EXPECT_EQ(run.vm.printer.paper.substr(0, kHeader.size()),
            "PAGE 1\r\nB987654321-? NUEVA?EMP?RESA??[2J            12-400 28-01-1996\r\n");
}

TEST(Printing, WithoutAWorkFileHeaderTheNameAndCheckDigitAreBlank) {
  ListingRun run(kGoOn);
  run.vm.files.Contents(Place::kCurrentDirectory, "WORK.TST") = "";
  run.session.recordCount = 0;
  run.List(File(1));
  // Skips the 8 bytes of "PAGE 1" and its CR LF. Check digit and name arrive as 1 and 30 blanks,
  // so the guide number keeps its column.
  EXPECT_EQ(run.vm.printer.paper.substr(8, 54), "B987654321-  " + std::string(30, ' ') + " 12-400 28-");
}

TEST(Printing, ANewCaptureAfterTheListingOffersTheListedEmployerName) {
  // The listing reads the name and the check digit of record 1 into memory,
  // where the header screen of a new capture finds the name again.
  ListingRun run(kGoOn + Keys("1234567890\r3\r") + Keys("\r"));
  run.List(File(1));
  EXPECT_EQ(run.session.header.name, "NUEVA EMPRESA                 ");
  EXPECT_EQ(run.session.header.checkDigit, "7");
  EXPECT_EQ(run.session.header.registration, "          ");  // the listing reads no registration number
  run.session.captureOption = 11;
  EXPECT_THROW(EmployerHeaderScreen(run.session), platform::ProgramEnded);  // the keys end in the guide number
  // The frame leaves 32 columns between the brackets: a blank, the 30 of the name and a blank.
  // After the 13 letters, 17 + 1 = 18 blanks remain.
  EXPECT_EQ(run.vm.screen.Text(9, 38, 35), ":[ NUEVA EMPRESA" + std::string(18, ' ') + "]");
}

// A program that lists only the diskette of the capture in its work file: the
// registration number (positions 1-10) and the guide number's first part
// (134-135) must be those of record 1.
TEST(Printing, OnlyTheDisketteOfTheCurrentCaptureIsListedWhereTheProgramChecks) {
  // The changes touch the first line only, since that is the line compared. Offsets 133-134 hold
  // the guide number's first part, 135-137 its second.
  static const struct {
    const char* what;
    std::string file;
    bool workFileHeader;
    bool listed;
  } cases[] = {
      {"same employer and guide", "A123456789" + File(1).substr(10), true, true},
      {"another check digit", "A1234567894" + File(1).substr(11), true, true},
      {"another guide second part", ("A123456789" + File(1).substr(10)).replace(135, 3, "999"), true, true},
      {"another employer", File(1), true, false},
      {"another guide first part", ("A123456789" + File(1).substr(10)).replace(133, 2, "13"), true, false},
      {"no header in the work file", "A123456789" + File(1).substr(10), false, false},
      {"the summary line alone", Summary("000000") + "\r\n", true, false},
  };
  for (const auto& c : cases) {
    ListingRun run(c.listed ? kGoOn : Keys("S") + Keys("x"));
    // Set after the session was built, which works because the session refers to this same
    // profile.
    run.profile.listOnlyDisketteOfCurrentCapture = true;
    run.profile.disketteTexts.foreignDiskette = {15, 6, "NO ES EL DISKETTE DE LA CAPTURA"};
    run.profile.disketteTexts.foreignDisketteReturn = {17, 19, "OPRIMA UNA TECLA"};
    if (c.workFileHeader) {
      EmployerHeader h;
      h.registration = "A123456789";
      h.checkDigit = "7";
      h.guideFirst = "12";
      // The diskette has 400 here and check digit 5 instead of 7, so even the first case is listed
      // although both differ.
      h.guideSecond = "406";
      run.vm.files.Contents(Place::kCurrentDirectory, "WORK.TST") = EncodeHeader(h, "").bytes;
    } else {
      run.vm.files.Contents(Place::kCurrentDirectory, "WORK.TST") = "";
    }
    run.List(c.file);
    EXPECT_EQ(run.vm.printer.paper.empty(), !c.listed) << c.what;
    EXPECT_EQ(run.vm.keyboard.Remaining(), 0u) << c.what;
    // Holds for listed and refused diskettes alike, as a refusal must also close the files.
    EXPECT_EQ(run.vm.files.OpenCount(), 0u) << c.what;
    if (c.listed) continue;
    const auto& s = run.vm.screen;
    EXPECT_EQ(s.Text(12, 22, 30), "NUMERO DE REGISTRO PATRONAL : ") << c.what;  // the diskette was shown first
    EXPECT_EQ(s.Text(15, 6, 31), "NO ES EL DISKETTE DE LA CAPTURA") << c.what;
    EXPECT_EQ(s.Attr(15, 6), platform::kHighlightAttribute) << c.what;
    EXPECT_EQ(s.Text(17, 19, 16), "OPRIMA UNA TECLA") << c.what;
    EXPECT_EQ(s.Attr(17, 19), platform::kHighlightAttribute) << c.what;
    EXPECT_EQ(s.Text(15, 1).find("DESEA"), std::string::npos) << c.what;  // not asked
    EXPECT_EQ(s.bells, 2) << c.what;  // the diskette prompt's and the refusal's
  }
}

}  // namespace
}  // namespace core
