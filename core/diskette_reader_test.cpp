#include "core/diskette_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace core {
namespace {

using namespace std::string_literals;

// Every line the reader gives for `bytes`, read through a buffer of `bufferBytes`.
std::vector<std::string> Lines(const std::string& bytes, size_t bufferBytes) {
  DisketteReader reader(
      [&](int64_t offset, std::span<uint8_t> out) {
        size_t from = std::min(static_cast<size_t>(offset), bytes.size());
        size_t got = std::min(out.size(), bytes.size() - from);
        std::copy_n(bytes.begin() + static_cast<long>(from), got, out.begin());
        return got;
      },
      bufferBytes);
  std::vector<std::string> lines;
  for (std::string line; reader.Next(line);) lines.push_back(line);
  return lines;
}

TEST(DisketteReader, SplitsOnlyAtCarriageReturnLineFeed) {
  static const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"ONE\r\nTWO\r\n", {"ONE", "TWO"}},
      {"ONE\r\nTWO", {"ONE", "TWO"}},                      // no line end after the last line
      {"\r\n\r\nX\r\n", {"", "", "X"}},                    // empty lines are lines
      {"A\rB\nC\r\n", {"A\rB\nC"}},                        // a lone CR or LF belongs to the line
      {"K,\"1\",2\r\nNEXT\r\n", {"K,\"1\",2", "NEXT"}},    // commas and quotes are characters
      {"ONE\r\nT\x1AWO\r\nTHREE\r\n", {"ONE", "T"}},       // 0x1A ends the file in mid-line
      {"ONE\r\n\x1A", {"ONE"}},
      {"\x1A" "ONE\r\n", {}},
      {"ONE\r\r\n", {"ONE\r"}},
      {"ONE\r", {"ONE\r"}},
      {"\0\xFF\x01\r\n"s, {"\0\xFF\x01"s}},                // binary bytes pass through
  };
  for (const auto& c : cases) {
    for (size_t buffer : {1, 2, 3, 5, 4096}) EXPECT_EQ(Lines(c.bytes, buffer), c.lines) << c.bytes << " / " << buffer;
  }
}

TEST(DisketteReader, KeepsTheStartOfALongLineAndFindsTheNextOne) {
  std::string longLine(100000, 'x');
  longLine.replace(0, 3, "ABC");
  std::vector<std::string> lines = Lines(longLine + "\r\nNEXT\r\n", 64);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), DisketteReader::kKeptPerLine);
  EXPECT_EQ(lines[0].substr(0, 4), "ABCx");
  EXPECT_EQ(lines[1], "NEXT");
}

TEST(DisketteReader, StaysAtTheEndOnceThere) {
  std::string bytes = "ONE\x1A" "TWO\r\n";
  DisketteReader reader([&](int64_t offset, std::span<uint8_t> out) {
    size_t got = std::min(out.size(), bytes.size() - std::min(bytes.size(), static_cast<size_t>(offset)));
    std::copy_n(bytes.begin() + offset, got, out.begin());
    return got;
  });
  std::string line;
  EXPECT_TRUE(reader.Next(line));
  EXPECT_FALSE(reader.Next(line));
  EXPECT_FALSE(reader.Next(line));
  EXPECT_EQ(line, "");
}

TEST(DisketteReader, ControlBytesPastTheKeptPartAreDroppedButEndOfFileStillEnds) {
  std::string kept(DisketteReader::kKeptPerLine - 1, 'x');
  static const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      // A lone CR in the last kept place is kept; the ones after it are not.
      {kept + "\r\r\rAB\r\nNEXT\r\n", {kept + "\r", "NEXT"}},
      {kept + "yz\x1A" "GONE\r\n", {kept + "y"}},
      {kept + "y" + std::string(300, 'z') + "\r\n\x1A", {kept + "y"}},
  };
  for (const auto& c : cases) {
    for (size_t buffer : {1, 7, 64, 4096}) EXPECT_EQ(Lines(c.bytes, buffer), c.lines) << buffer;
  }
}

TEST(DisketteReader, TellsWhetherTheLineHeldControlBytes) {
  std::string bytes = "PLAIN \xA4\xFF~\r\nA\rB\r\n\x7F\r\nC\nD\r\n" + std::string(300, 'x') + "\x01\r\nLAST";
  static const bool expected[] = {false, true, true, true, false, false};
  DisketteReader reader(
      [&](int64_t offset, std::span<uint8_t> out) {
        size_t from = std::min(static_cast<size_t>(offset), bytes.size());
        size_t got = std::min(out.size(), bytes.size() - from);
        std::copy_n(bytes.begin() + static_cast<long>(from), got, out.begin());
        return got;
      },
      16);
  std::string line;
  for (bool held : expected) {
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(reader.HeldControlBytes(), held) << line;  // the 0x01 after the kept 255 is not held
  }
  EXPECT_FALSE(reader.Next(line));
}

TEST(LineHelpers, EveryControlByteBecomesAQuestionMarkWhereverItStands) {
  // Bytes 31 and 127 are control bytes, 32, 126, 128 and 255 are not; they
  // stand at the start, the end and across each group of eight.
  static const struct {
    std::string line, printed;
  } cases[] = {
      {"\x1F" "ABCDEF\x1F" "\x7FGHIJKLMN\x7F" "OP", "?ABCDEF??GHIJKLMN?OP"},
      {" ~\x80\xFF ~\x80\xFF ~\x80\xFF", " ~\x80\xFF ~\x80\xFF ~\x80\xFF"},
      {std::string(23, 'A') + "\x1A", std::string(23, 'A') + "?"},
      {"\r\n\t\f\x1B\x7F\x7F\x7F\x7F", "?????????"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Printable(c.line), c.printed);
    std::string inPlace = c.line;
    MakePrintable(inPlace);
    EXPECT_EQ(inPlace, c.printed);
  }
}

TEST(LineHelpers, SummaryLinePositionsAndPrintableBytes) {
  EXPECT_TRUE(IsSummaryLine("*************   000002"));
  EXPECT_FALSE(IsSummaryLine("A1234567895123"));
  EXPECT_FALSE(IsSummaryLine("**********"));  // too short to hold positions 11 to 13
  EXPECT_EQ(TextAtPositions("A123456789512", 11, 13), "512");
  EXPECT_EQ(TextAtPositions("A12", 2, 6), "12   ");
  EXPECT_EQ(TextAtPositions("A12", 57, 62), "      ");
  EXPECT_EQ(Printable("A\fB\r\nC\x07\x7F\xA4"), "A?B??C??\xA4");
}

}  // namespace
}  // namespace core
