#include "core/records.h"

#include <algorithm>

#include "fields/check_digits.h"

namespace core {

// offset + length must lie within bytes, since the writes go through iterators and cannot lengthen
// the string. With length 3, "12" is stored as "12 " and "12345" as "123"; an empty text blanks
// the field.
void Record::Set(int offset, int length, std::string_view text) {
  // In place: the export and the rebuild set every field of every notice.
  const size_t width = static_cast<size_t>(length);
  const size_t copied = std::min(width, text.size());
  auto field = bytes.begin() + offset;
  std::copy_n(text.begin(), copied, field);
  std::fill(field + static_cast<std::ptrdiff_t>(copied), field + static_cast<std::ptrdiff_t>(width), ' ');
}

void EncodeNoticeCount(int16_t count, uint8_t out[2]) {
  // Working on the unsigned value gives negative counts their two's complement bytes: 300 is
  // 0x012C and gives 2C 01, -1 gives FF FF.
  auto value = static_cast<uint16_t>(count);
  out[0] = static_cast<uint8_t>(value & 0xFF);
  out[1] = static_cast<uint8_t>(value >> 8);
}

int16_t DecodeNoticeCount(const uint8_t in[2]) {
  return static_cast<int16_t>(static_cast<uint16_t>(in[0]) | (static_cast<uint16_t>(in[1]) << 8));
}

Record EncodeHeader(const EmployerHeader& h, std::string_view filler) {
  Record r;
  r.Set(header::kRegistration, header::kRegistrationLength, h.registration);
  r.Set(header::kCheckDigit, header::kCheckDigitLength, h.checkDigit);
  r.Set(header::kName, header::kNameLength, h.name);
  r.Set(header::kGuideFirst, header::kGuideFirstLength, h.guideFirst);
  r.Set(header::kGuideSecond, header::kGuideSecondLength, h.guideSecond);
  uint8_t count[2];
  EncodeNoticeCount(h.noticeCount, count);
  r.bytes[header::kNoticeCount] = static_cast<char>(count[0]);
  r.bytes[header::kNoticeCount + 1] = static_cast<char>(count[1]);
  r.Set(header::kFiller, header::kFillerLength, filler);
  return r;
}

EmployerHeader DecodeHeader(const Record& r) {
  EmployerHeader h;
  h.registration = r.Field(header::kRegistration, header::kRegistrationLength);
  h.checkDigit = r.Field(header::kCheckDigit, header::kCheckDigitLength);
  h.name = r.Field(header::kName, header::kNameLength);
  h.guideFirst = r.Field(header::kGuideFirst, header::kGuideFirstLength);
  h.guideSecond = r.Field(header::kGuideSecond, header::kGuideSecondLength);
  uint8_t count[2] = {static_cast<uint8_t>(r.bytes[header::kNoticeCount]),
                      static_cast<uint8_t>(r.bytes[header::kNoticeCount + 1])};
  h.noticeCount = DecodeNoticeCount(count);
  return h;
}

bool IsDeleted(const Record& n) {
  const std::string_view number =
      std::string_view(n.bytes).substr(notice::kSocialSecurity.offset, notice::kSocialSecurity.length);
  // Ten zero bytes are what a file holds where nothing was ever written (a
  // gap left beyond its end by a crash). Any other number, however damaged,
  // is a notice someone typed: it is kept, and option 2 names it.
  return number == std::string_view("          ") || number == std::string_view("\0\0\0\0\0\0\0\0\0\0", 10);
}

Record SampleIdentifiedNotice(int n) {
  const std::string number = std::to_string(n);
  Record r;
  r.Set(notice::kSocialSecurity,
        "1" + std::string(9 - std::min<size_t>(9, number.size()), '0') + number);
  // A notice the capture could have stored, as option 2 writes only those:
  // its own check digit, and the number spelt in letters in its names.
  r.Set(notice::kCheckDigit, std::to_string(fields::SocialSecurityCheckDigit(r.Field(notice::kSocialSecurity))));
  std::string letters;
  for (char c : number) letters += static_cast<char>('A' + (c - '0'));
  r.Set(notice::kPaternal, "GARCIA" + letters);
  r.Set(notice::kMaternal, "LOPEZ" + letters);
  r.Set(notice::kGiven, "JUAN " + letters);
  return r;
}

std::string SamplePopulationKey(int n) {
  const int day = 1 + (n - 1) % 28;
  return "GALJ8001" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "HDFRPN09";
}

}  // namespace core
