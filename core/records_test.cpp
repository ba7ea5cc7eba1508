#include "core/records.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(NoticeCount, IsSixteenBitsLowByteFirst) {
  static const struct {
    int16_t count;
    uint8_t low, high;
  } cases[] = {
      {0, 0x00, 0x00},     {1, 0x01, 0x00},   {255, 0xFF, 0x00}, {256, 0x00, 0x01},
      {300, 0x2C, 0x01},   {32767, 0xFF, 0x7F}, {-1, 0xFF, 0xFF}, {-32768, 0x00, 0x80},
  };
  for (const auto& c : cases) {
    // No case expects 0xAA, so a byte the encoder fails to write shows up.
    uint8_t bytes[2] = {0xAA, 0xAA};
    EncodeNoticeCount(c.count, bytes);
    EXPECT_EQ(bytes[0], c.low) << c.count;
    EXPECT_EQ(bytes[1], c.high) << c.count;
    // Decoding starts from the table's bytes, not the encoder's output, so matching mistakes in
    // the two cannot cancel out.
    const uint8_t in[2] = {c.low, c.high};
    EXPECT_EQ(DecodeNoticeCount(in), c.count);
  }
}

TEST(EmployerHeader, IsWrittenAtItsOffsetsWithTheCountAndFillerAndSpacesAfter) {
  EmployerHeader h;
  h.registration = "A123456789";
  h.checkDigit = "7";
  h.name = "COMERCIAL DEL NORTE SA DE CV";  // 28: padded to 30
  h.guideFirst = "12";
  h.guideSecond = "405";
  h.noticeCount = 300;
  Record r = EncodeHeader(h, std::string(36, '*'));
  ASSERT_EQ(r.bytes.size(), 157u);
  EXPECT_EQ(r.bytes.substr(0, 46), "A1234567897COMERCIAL DEL NORTE SA DE CV  12405");
  EXPECT_EQ(static_cast<uint8_t>(r.bytes[46]), 0x2C);
  EXPECT_EQ(static_cast<uint8_t>(r.bytes[47]), 0x01);
  EXPECT_EQ(r.bytes.substr(48, 36), std::string(36, '*'));
  // The written part ends at 84, which leaves 157 - 84 = 73 spaces.
  EXPECT_EQ(r.bytes.substr(84), std::string(73, ' '));
  EmployerHeader back = DecodeHeader(r);
  EXPECT_EQ(back.name, "COMERCIAL DEL NORTE SA DE CV  ");
  EXPECT_EQ(back.noticeCount, 300);
  // The decoded name keeps its two padding spaces; putting the short one back lets the whole
  // struct be compared.
  back.name = h.name;
  EXPECT_EQ(back, h);
}

TEST(EmployerHeader, CutsLongValuesAndPadsShortFillerToTheirWidths) {
  EmployerHeader h;
  h.name = "UNA RAZON SOCIAL QUE PASA DE TREINTA LETRAS";
  Record r = EncodeHeader(h, "FILLER");
  // The name has 43 characters and is cut after the 30th, in the middle of a word.
  EXPECT_EQ(r.Field(header::kName, header::kNameLength), "UNA RAZON SOCIAL QUE PASA DE T");
  EXPECT_EQ(r.Field(header::kFiller, header::kFillerLength), "FILLER" + std::string(30, ' '));
  EXPECT_EQ(r.bytes.size(), 157u);
}

TEST(Notice, IsDeletedOnlyWhenItsSocialSecurityNumberIsTenSpaces) {
  static const struct {
    const char* number;
    bool deleted;
  } cases[] = {
      {"          ", true},
      {"0123456789", false},
      {"         1", false},
      {"1         ", false},
  };
  for (const auto& c : cases) {
    Record n;
    n.Set(notice::kGiven, "JUAN");  // a deleted notice keeps its other fields
    n.Set(notice::kSocialSecurity, c.number);
    EXPECT_EQ(IsDeleted(n), c.deleted) << "'" << c.number << "'";
  }
}

TEST(Notice, OnlyTenZeroBytesBesidesTheMarkCountAsNeverTyped) {
  const struct {
    std::string number;
    bool deleted;
  } cases[] = {
      {std::string(10, '\0'), true},                    // a gap a crash left
      {std::string("12345\0" "7890", 10), false},         // one stray byte: a damaged notice, kept
      {std::string("\0         ", 10), false},
      {std::string(9, '\0') + " ", false},
      {std::string(9, ' ') + '\0', false},
  };
  for (const auto& c : cases) {
    Record n;
    n.Set(notice::kGiven, "JUAN");
    n.bytes.replace(notice::kSocialSecurity.offset, notice::kSocialSecurity.length, c.number);
    EXPECT_EQ(IsDeleted(n), c.deleted);
  }
}

}  // namespace
}  // namespace core
