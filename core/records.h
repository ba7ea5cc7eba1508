// The fixed 157-byte records of the work file. Text fields are CP437, left-
// justified and padded with spaces (a longer value is cut); numbers are digit
// text, except the notice count, a 16-bit signed little-endian integer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

inline constexpr int kRecordLength = 157;

// A run of bytes of a record: a field, named once with its place and length.
struct RecordSpan {
  int offset = 0;
  int length = 0;
  constexpr int End() const { return offset + length; }
};

// One record, read and written whole.
struct Record {
  std::string bytes = std::string(kRecordLength, ' ');

  std::string Field(int offset, int length) const { return bytes.substr(offset, length); }
  std::string Field(RecordSpan field) const { return Field(field.offset, field.length); }
  // Stores text at offset, padded with spaces or cut to length.
  void Set(int offset, int length, std::string_view text);
  void Set(RecordSpan field, std::string_view text) { Set(field.offset, field.length, text); }
  friend bool operator==(const Record&, const Record&) = default;
};

// Offsets of the employer header, record 1.
namespace header {
inline constexpr int kRegistration = 0, kRegistrationLength = 10;
inline constexpr int kCheckDigit = 10, kCheckDigitLength = 1;
inline constexpr int kName = 11, kNameLength = 30;
inline constexpr int kGuideFirst = 41, kGuideFirstLength = 2;
inline constexpr int kGuideSecond = 43, kGuideSecondLength = 3;
inline constexpr int kNoticeCount = 46, kNoticeCountLength = 2;
inline constexpr int kFiller = 48, kFillerLength = 36;
static_assert(kFiller + kFillerLength == 84, "the written part of the header is 84 bytes");
}  // namespace header

// Offsets every notice record shares; the rest (92..156) is each program's.
namespace notice {
inline constexpr RecordSpan kSocialSecurity{0, 10};
inline constexpr RecordSpan kCheckDigit{10, 1};
inline constexpr RecordSpan kPaternal{11, 27};
inline constexpr RecordSpan kMaternal{38, 27};
inline constexpr RecordSpan kGiven{65, 27};
inline constexpr int kProgramFields = 92;
static_assert(kGiven.End() == kProgramFields);
}  // namespace notice

// The 92 bytes every program's sample notice n starts with (see
// core::CaptureProgram): a social security number and names that carry n.
Record SampleIdentifiedNotice(int n);
// A population registry key that passes its checks, its birth day 1 to 28 by n.
std::string SamplePopulationKey(int n);

// The highest notice count the 16-bit field can hold.
inline constexpr int kMaximumNotices = 32767;

struct EmployerHeader {
  std::string registration = std::string(10, ' ');
  std::string checkDigit = " ";
  std::string name = std::string(30, ' ');
  std::string guideFirst = "  ";
  std::string guideSecond = "   ";
  int16_t noticeCount = 0;
  friend bool operator==(const EmployerHeader&, const EmployerHeader&) = default;
};

// Record 1 as written: the five fields, the count, the program's filler, spaces.
Record EncodeHeader(const EmployerHeader& header, std::string_view filler);
EmployerHeader DecodeHeader(const Record& record);

void EncodeNoticeCount(int16_t count, uint8_t out[2]);
int16_t DecodeNoticeCount(const uint8_t in[2]);

// A notice whose social security number is ten spaces is deleted. A record
// whose number is ten zero bytes was never a typed notice (a gap in a damaged
// file) and is skipped as a deleted one is. Nothing else marks a deletion: a
// number with one stray byte is a damaged notice, never dropped in silence.
bool IsDeleted(const Record& notice);

}  // namespace core
