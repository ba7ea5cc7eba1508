#include "platform/linux/printer_pdf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "platform/cp437.h"
#include "platform/test_cp437.h"
#include "platform/device_codes.h"
#include "platform/linux/test_folder.h"

namespace platform {
namespace {

using Pages = std::vector<std::vector<std::string>>;

Pages Laid(std::string_view bytes) {
  Pages pages;
  // The lines are copied into pages because PrinterPages clears its own vector as soon as the
  // callback returns.
  PrinterPages printer([&](const std::vector<std::string>& lines) { pages.push_back(lines); });
  printer.Feed(bytes);
  printer.Finish();
  return pages;
}

// In the strike-over case, X replaces A, the space leaves B standing and Y fills the third column.
// The fourth keeps its earlier space, giving "XBY ". The literal with \x1B is split because the B
// after it would otherwise be read as another hex digit.
TEST(PrinterPages, LaysBytesOutAsAPrinterWould) {
  static const struct {
    const char* what;
    std::string bytes;
    Pages pages;
  } cases[] = {
      {"lines and a form feed", "A\r\nB\r\n\fC\r\n", {{"A", "B"}, {"C"}}},
      {"a form feed at the end is no page", "A\r\n\f", {{"A"}}},
      {"blank lines keep their place", "\r\n\r\nA\r\n", {{"", "", "A"}}},
      {"a carriage return strikes over", "AB  \rX Y\r\n", {{"XBY "}}},
      {"a tab goes to the next eighth column", "A\tB\r\n", {{"A       B"}}},
      {"other control bytes print nothing", "A\x07\x1B" "B\r\n", {{"AB"}}},
      {"nothing is no page", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Laid(c.bytes), c.pages) << c.what;
}

TEST(PrinterPages, WrapsPastTheCarriageAndFeedsPastThePage) {
  // 170 characters are 166 on the first line and 4 on the next.
  Pages wide = Laid(std::string(170, 'W') + "\r\n");
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_EQ(wide[0], (std::vector<std::string>{std::string(166, 'W'), "WWWW"}));

  std::string tall;
  // The line feed after "66" already ends the first page, so "67" opens the second without any
  // form feed.
  for (int i = 1; i <= 67; ++i) tall += std::to_string(i) + "\r\n";
  Pages pages = Laid(tall);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].size(), 66u);
  EXPECT_EQ(pages[1], (std::vector<std::string>{"67"}));
}

TEST(WinAnsiFor, ShowsCp437TextWithTheFontsCharacters) {
  static const struct {
    uint8_t cp437;
    unsigned char winAnsi;
  } cases[] = {
      {'A', 'A'}, {'&', '&'}, {'~', '~'}, {164, 0xF1},  // ñ
      {165, 0xD1},                                      // Ñ
      {130, 0xE9},                                      // é
      {159, 0x83},                                      // ƒ
      {176, '#'},                                       // ░
      {205, '-'}, {186, '|'}, {201, '+'},               // ═ ║ ╔
      {1, '?'}, {127, '^'}, {227, '?'},                 // ☺ ⌂ π
  };
  // The cast prints the code as a number; a uint8_t would be printed as a character.
  for (const auto& c : cases) EXPECT_EQ(WinAnsiFor(c.cp437), c.winAnsi) << int(c.cp437);
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int PageCount(const std::string& pdf) {
  // The character after "Page" must not be an s, which leaves out the "/Type /Pages" node that
  // groups the pages. The search works on raw bytes because compression applies to streams, not to
  // the page dictionaries.
  std::regex page("/Type /Page[^s]");
  return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

TEST(PdfPrinter, OnePageForEachPrintedPageLandscape) {
  ScratchFolder folder;
  std::string path = folder.Sub("LISTADO.PDF");
  PdfPrinter printer(path);
  ASSERT_EQ(printer.BeginJob(), kOk);
  // Two form feeds give two pages: the second ends the job and opens no third. The blank line
  // stays within page two.
  for (const char* unit : {"PAGE ONE\r\n", "\f", "PAGE TWO\r\n", "\r\n", "TOTAL\r\n", "\f"})
    ASSERT_EQ(printer.Write(unit), kOk);
  ASSERT_EQ(printer.EndJob(), kOk);
  std::string pdf = Read(path);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(PageCount(pdf), 2);
  EXPECT_TRUE(std::regex_search(pdf, std::regex("/MediaBox \\[ 0 0 841\\.[0-9]+ 595\\.[0-9]+ \\]")));  // A4 across
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  // The next job replaces the file.
  ASSERT_EQ(printer.BeginJob(), kOk);
  ASSERT_EQ(printer.Write("ONLY\r\n\f"), kOk);
  ASSERT_EQ(printer.EndJob(), kOk);
  EXPECT_EQ(PageCount(Read(path)), 1);
}

TEST(PdfPrinter, AMissingFolderIsAPrinterToRetry) {
  ScratchFolder folder;
  std::string path = folder.Sub("out/LISTADO.PDF");
  PdfPrinter printer(path);
  ASSERT_EQ(printer.BeginJob(), kOk);
  ASSERT_EQ(printer.Write("LINE\r\n\f"), kOk);
  // Saving fails because the folder does not exist, but the rendered bytes are kept. The second
  // EndJob therefore succeeds without the line being written again.
  EXPECT_EQ(printer.EndJob(), kDeviceTimeout);
  std::filesystem::create_directories(folder.Sub("out"));
  EXPECT_EQ(printer.EndJob(), kOk);
  EXPECT_EQ(PageCount(Read(path)), 1);
}

TEST(PdfPrinter, AFullDiskIsOutOfPaper) {
  ScratchFolder folder;
  // Room for the listing with its font once the filler goes, and none before.
  constexpr size_t kRoom = 256 * 1024;
  if (!folder.MountSmall("small", kRoom)) GTEST_SKIP() << "no mounting here";
  std::string filler = folder.Sub("small/FILLER");
  {
    // The inner scope closes the stream, so the filler is on the disk before the job starts.
    std::ofstream out(filler, std::ios::binary);
    out << std::string(kRoom, 'x');
  }
  PdfPrinter printer(folder.Sub("small/LISTADO.PDF"));
  ASSERT_EQ(printer.BeginJob(), kOk);
  // The multiplied number makes each line different, so compression cannot reduce the text to one
  // repeated line. 200 lines fill three pages of 66 and put 2 on a fourth.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(printer.Write(std::to_string(i * 7919) + " LINE OF TEXT\r\n"), kOk);
  EXPECT_EQ(printer.EndJob(), kOutOfPaper);
  std::filesystem::remove(filler);
  EXPECT_EQ(printer.EndJob(), kOk);
}

// Runs a poppler tool on a file and gives what it printed, or nullopt when the
// tool is not installed.
std::optional<std::string> Poppler(const std::string& tool, const std::string& arguments) {
  // The tool is looked up first because popen succeeds even when the shell cannot find the
  // command. Without this, an absent tool would look like one that printed nothing.
  if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0) return std::nullopt;
  FILE* pipe = ::popen((tool + " " + arguments + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  // Reads until fread returns 0. The tool's exit status is not examined, so a tool that fails
  // gives whatever it printed, perhaps an empty string.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// Frames, shading and accents as the screens and the report headers have them.
const std::string kDrawn = "\xC9\xCD\xCD\xBB \xB0\xB1\xB2\xDB N\xA3mero \xA5\x82\xA0\xA2\x81\r\n"
                           "\xBA\xC4\xC4\xBA \xDA\xC4\xBF \xC8\xCD\xCD\xBC\r\n" +
                           std::string(166, '7') + "\r\n\f";

TEST(PdfPrinter, EmbedsAMonospacedTrueTypeFontThatShowsFramesShadingAndAccents) {
  ScratchFolder folder;
  std::string path = folder.Sub("LISTADO.PDF");
  PdfPrinter printer(path);
  ASSERT_EQ(printer.BeginJob(), kOk);
  ASSERT_EQ(printer.Write(kDrawn), kOk);
  ASSERT_EQ(printer.EndJob(), kOk);
  std::optional<std::string> fonts = Poppler("pdffonts", path);
  if (!fonts) GTEST_SKIP() << "poppler-utils is not installed";
  // One font, TrueType, embedded: the file shows the same on any machine.
  EXPECT_TRUE(std::regex_search(*fonts, std::regex("DejaVuSansMono[^\n]*CID TrueType[^\n]* yes ")))
      << *fonts;
  EXPECT_EQ(std::count(fonts->begin(), fonts->end(), '\n'), 3) << *fonts;  // two heading lines and the font
  // If the tool cannot be run, the text is empty and the searches below fail, showing it.
  std::string text = Poppler("pdftotext", "-layout " + path + " -").value_or("");
  EXPECT_NE(text.find("\u2554\u2550\u2550\u2557 \u2591\u2592\u2593\u2588 N\u00famero \u00d1\u00e9\u00e1\u00f3\u00fc"), std::string::npos) << text;
  EXPECT_NE(text.find("\u2551\u2500\u2500\u2551 \u250c\u2500\u2510 \u255a\u2550\u2550\u255d"), std::string::npos) << text;
  // The whole width of the carriage fits on the page's line.
  EXPECT_NE(text.find(std::string(166, '7')), std::string::npos) << text;
}

// A glyph the font lacked would fail the whole listing, or print wrong.
TEST(PdfPrinter, EveryPrintableCp437CharacterComesBackFromThePdf) {
  std::string printable;
  // Bytes 33 to 254 without 127 are 221 characters, so the first line takes 111 and the second
  // 110. Space and 255, the no-break space, are left out because text extraction does not keep
  // blanks reliably.
  for (int byte = 33; byte < 255; ++byte) {
    if (byte != 127) printable += static_cast<char>(byte);
  }
  ScratchFolder folder;
  std::string path = folder.Sub("LISTADO.PDF");
  PdfPrinter printer(path);
  ASSERT_EQ(printer.BeginJob(), kOk);
  // Two lines, as the carriage holds 166 columns.
  ASSERT_EQ(printer.Write(printable.substr(0, 111) + "\r\n" + printable.substr(111) + "\r\n\f"), kOk);
  ASSERT_EQ(printer.EndJob(), kOk);
  std::optional<std::string> text = Poppler("pdftotext", "-raw " + path + " -");
  if (!text) GTEST_SKIP() << "poppler-utils is not installed";
  // pdftotext ends each page with a form feed, hence the \f after the last line. Comparing the
  // whole output also catches added or reordered characters.
  EXPECT_EQ(*text, Cp437ToUtf8(printable.substr(0, 111)) + "\n" + Cp437ToUtf8(printable.substr(111)) + "\n\f");
}

TEST(PdfPrinter, WithoutTheFontFileTheBuiltInCourierStandsIn) {
  ScratchFolder folder;
  std::string path = folder.Sub("LISTADO.PDF");
  // The font path leads nowhere, so the readability test in Start fails and Courier is chosen
  // without trying to load a file.
  PdfPrinter printer(path, folder.Sub("no-such-font.ttf"));
  ASSERT_EQ(printer.BeginJob(), kOk);
  ASSERT_EQ(printer.Write(kDrawn), kOk);
  ASSERT_EQ(printer.EndJob(), kOk);
  std::string pdf = Read(path);
  EXPECT_NE(pdf.find("/BaseFont /Courier"), std::string::npos);
  EXPECT_EQ(PageCount(pdf), 1);
  std::optional<std::string> text = Poppler("pdftotext", "-layout " + path + " -");
  if (!text) GTEST_SKIP() << "poppler-utils is not installed";
  // The double frame comes back as "+--+" and the four shades as "####", while the accented
  // letters survive because WinAnsi has them.
  EXPECT_NE(text->find("+--+ #### N\u00famero \u00d1\u00e9\u00e1\u00f3\u00fc"), std::string::npos) << *text;
}

}  // namespace
}  // namespace platform
