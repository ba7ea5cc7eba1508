#include "platform/linux/key_decoder.h"

#include <array>
#include <optional>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace platform {
namespace {

constexpr uint8_t kEsc = 0x1B;
// No terminal sends longer parameters for a key; anything longer is not a key.
constexpr size_t kMaxParameters = 16;

// Alt+letter gives the scan code of the letter's key, in keyboard order.
uint8_t AltScanCode(uint8_t byte) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr uint8_t kFirstCode[] = {16, 30, 44};
  if (byte >= 'A' && byte <= 'Z') byte = static_cast<uint8_t>(byte - 'A' + 'a');
  for (int r = 0; r < 3; ++r)
    if (size_t at = kRows[r].find(static_cast<char>(byte)); at != std::string_view::npos)
      return static_cast<uint8_t>(kFirstCode[r] + at);
  if (byte >= '1' && byte <= '9') return static_cast<uint8_t>(120 + byte - '1');
  if (byte == '0') return 129;
  if (byte == '-') return 130;
  if (byte == '=') return 131;
  return kUnknownKey;
}

// The parameters of a key sequence: "n;m", where n picks the key (default 1) and
// m - 1 is a bit set of the modifiers held (Shift 1, Alt 2, Ctrl 4).
struct Parameters {
  int number = 1;
  int modifiers = 1;
  bool valid = true;
  bool Ctrl() const { return ((modifiers - 1) & 4) != 0; }
};

Parameters Parse(std::string_view text) {
  Parameters p;
  int field = 0;
  int value = -1;
  auto store = [&] {
    if (value < 0) return;
    if (field == 0) p.number = value;
    if (field == 1) p.modifiers = value;
  };
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 9999) p.valid = false;
    } else if (c == ';') {
      store();
      value = -1;
      if (++field > 1) p.valid = false;
    } else {
      p.valid = false;  // private markers, sub-parameters, intermediates: not keys
    }
  }
  store();
  return p;
}

// Keys named by a letter, after CSI or SS3; 0 when the letter names none.
uint8_t LetterKey(uint8_t final, const Parameters& p) {
  switch (final) {
    case 'A': case 'a': return kUp;
    case 'B': case 'b': return kDown;
    case 'C': return p.Ctrl() ? kCtrlRight : kRight;
    case 'D': return p.Ctrl() ? kCtrlLeft : kLeft;
    case 'c': return kRight;  // rxvt's Shift+Right after CSI
    case 'd': return kLeft;
    case 'H': return p.Ctrl() ? kCtrlHome : kHome;
    case 'F': return p.Ctrl() ? kCtrlEnd : kEnd;
    case 'P': case 'Q': case 'R': case 'S': return static_cast<uint8_t>(kF1 + final - 'P');
    case 'Z': return kShiftTab;
    default: return kUnknownKey;
  }
}

// CSI n ~ (and rxvt's n ^ for Ctrl, n $ for Shift, n @ for both).
uint8_t NumberedKey(uint8_t final, const Parameters& p) {
  bool ctrl = p.Ctrl() || final == '^' || final == '@';
  switch (p.number) {
    case 1: case 7: return ctrl ? kCtrlHome : kHome;
    case 4: case 8: return ctrl ? kCtrlEnd : kEnd;
    case 2: return kInsert;
    case 3: return kDelete;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11: case 12: case 13: case 14: case 15: return static_cast<uint8_t>(kF1 + p.number - 11);
    case 17: case 18: case 19: case 20: case 21: return static_cast<uint8_t>(kF1 + 5 + p.number - 17);
    case 23: return kF11;
    case 24: return kF12;
    default: return kUnknownKey;
  }
}

std::string CsiKey(std::string_view parameters, uint8_t final) {
  Parameters p = Parse(parameters);
  if (!p.valid) return ExtendedKey(kUnknownKey);
  // st, when its keypad is not in application mode, sends Ins as "set insert
  // mode" (CSI 4 h, CSI 4 l with Shift) and Del as "delete character" (CSI P):
  // sequences a terminal is sent, never one that stands for another key. That
  // takes CSI P without parameters from F1, which no common terminal sends
  // bare (F1 is SS3 P); with modifiers (xterm's Ctrl+F1 is CSI 1;5P) it stays F1.
  if ((final == 'h' || final == 'l') && parameters == "4") return ExtendedKey(kInsert);
  if (final == 'P' && parameters.empty()) return ExtendedKey(kDelete);
  if (final == '~' || final == '^' || final == '$' || final == '@') return ExtendedKey(NumberedKey(final, p));
  if (p.number != 1) return ExtendedKey(kUnknownKey);
  return ExtendedKey(LetterKey(final, p));
}

// SS3 letters. The keypad's application codes stand for what is printed on its
// keys, so that digits typed on the keypad reach the fields as digits.
std::string Ss3Key(std::string_view parameters, uint8_t final) {
  static constexpr std::string_view kKeypadFinals = "pqrstuvwxyMjklmnoX";
  static constexpr std::string_view kKeypadKeys = "0123456789\r*+,-./=";
  // Old xterms put the modifier alone after SS3 ("ESC O 5 D").
  Parameters p = Parse(parameters);
  if (!p.valid) return ExtendedKey(kUnknownKey);
  if (parameters.find(';') == std::string_view::npos && !parameters.empty()) p.modifiers = p.number;
  if (size_t at = kKeypadFinals.find(static_cast<char>(final)); at != std::string_view::npos)
    return std::string(1, kKeypadKeys[at]);
  switch (final) {  // rxvt sends Ctrl+arrows as SS3 and a lower-case letter
    case 'a': return ExtendedKey(kUp);
    case 'b': return ExtendedKey(kDown);
    case 'c': return ExtendedKey(kCtrlRight);
    case 'd': return ExtendedKey(kCtrlLeft);
    default: return ExtendedKey(LetterKey(final, p));
  }
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  for (char c : bytes) FeedByte(static_cast<uint8_t>(c));
}

std::string KeyDecoder::Next() {
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void KeyDecoder::FeedByte(uint8_t byte) {
  switch (state_) {
    case State::kGround: Ground(byte); break;
    case State::kEscape: AfterEscape(byte); break;
    case State::kCsi:
    case State::kLinuxFunction:
    case State::kSs3: InSequence(byte); break;
    case State::kUtf8: InUtf8(byte); break;
  }
}

void KeyDecoder::Ground(uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte == 0) {
    Emit(ExtendedKey(kCtrlSpace));  // a plain zero byte would read as an extended-key prefix
  } else if (byte == 0x7F) {
    Emit(std::string(1, static_cast<char>(kBackspace)));  // most terminals send DEL for Backspace
  } else if (byte < 0x80) {
    Emit(std::string(1, static_cast<char>(byte)));
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    lead_ = byte;
    continuationLeft_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    codePoint_ = byte & (byte < 0xE0 ? 0x1F : byte < 0xF0 ? 0x0F : 0x07);
    state_ = State::kUtf8;
  } else {
    EmitLatin1(byte);
  }
}

void KeyDecoder::AfterEscape(uint8_t byte) {
  parameters_.clear();
  overlong_ = false;
  if (byte == '[') {
    state_ = State::kCsi;
  } else if (byte == 'O') {
    state_ = State::kSs3;
  } else if (byte == kEsc) {
    Emit(std::string(1, static_cast<char>(kEscape)));  // Esc twice: the second one waits in turn
  } else if (byte >= 0x20 && byte < 0x7F) {
    state_ = State::kGround;
    Emit(ExtendedKey(AltScanCode(byte)));
  } else {
    // Esc, then a key that Alt cannot modify: both keys, in order.
    state_ = State::kGround;
    Emit(std::string(1, static_cast<char>(kEscape)));
    Ground(byte);
  }
}

void KeyDecoder::InSequence(uint8_t byte) {
  // The Linux console sends F1-F5 as ESC [ [ A .. ESC [ [ E.
  if (state_ == State::kCsi && byte == '[' && parameters_.empty() && !overlong_) {
    state_ = State::kLinuxFunction;
    return;
  }
  // rxvt ends Shift+Home and friends with "$", which is otherwise an
  // intermediate byte; nothing else sends digits followed by it.
  bool rxvtShift = state_ == State::kCsi && byte == '$' && !parameters_.empty() && !overlong_ &&
                   parameters_.find_first_not_of("0123456789") == std::string::npos;
  if (byte >= 0x20 && byte <= 0x3F && state_ != State::kLinuxFunction && !rxvtShift) {
    if (parameters_.size() < kMaxParameters)
      parameters_ += static_cast<char>(byte);
    else
      overlong_ = true;
    return;
  }
  State was = state_;
  state_ = State::kGround;
  if ((byte < 0x40 || byte > 0x7E) && !rxvtShift) {
    // Broken off by a byte that cannot end it: the part read is an unknown key,
    // and the byte starts afresh.
    Emit(ExtendedKey(kUnknownKey));
    Ground(byte);
  } else if (overlong_) {
    Emit(ExtendedKey(kUnknownKey));
  } else if (was == State::kLinuxFunction) {
    Emit(ExtendedKey(byte >= 'A' && byte <= 'E' ? static_cast<uint8_t>(kF1 + byte - 'A') : kUnknownKey));
  } else if (was == State::kSs3) {
    Emit(Ss3Key(parameters_, byte));
  } else {
    Emit(CsiKey(parameters_, byte));
  }
}

void KeyDecoder::InUtf8(uint8_t byte) {
  // The second byte's range excludes overlong forms, surrogates and code
  // points past U+10FFFF.
  bool second = continuationLeft_ == (lead_ < 0xE0 ? 1 : lead_ < 0xF0 ? 2 : 3);
  uint8_t low = 0x80, high = 0xBF;
  if (second && lead_ == 0xE0) low = 0xA0;
  if (second && lead_ == 0xED) high = 0x9F;
  if (second && lead_ == 0xF0) low = 0x90;
  if (second && lead_ == 0xF4) high = 0x8F;
  if (byte < low || byte > high) {
    // Not UTF-8 after all: a terminal set to Latin-1 sent the lead byte alone.
    state_ = State::kGround;
    EmitLatin1(lead_);
    Ground(byte);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--continuationLeft_ == 0) {
    state_ = State::kGround;
    EmitCodePoint(codePoint_);
  }
}

void KeyDecoder::EmitLatin1(uint8_t byte) {
  if (byte < 0xA0)
    Emit(ExtendedKey(kUnknownKey));  // a stray continuation byte or a C1 control
  else
    EmitCodePoint(byte);
}

void KeyDecoder::EmitCodePoint(char32_t codePoint) {
  std::optional<uint8_t> byte = UnicodeToCp437(codePoint);
  Emit(byte ? std::string(1, static_cast<char>(*byte)) : ExtendedKey(kUnknownKey));
}

void KeyDecoder::TimedOut() {
  State was = state_;
  state_ = State::kGround;
  switch (was) {
    case State::kGround: break;
    case State::kEscape: Emit(std::string(1, static_cast<char>(kEscape))); break;
    case State::kCsi:  // Alt+[ and Alt+O begin like sequences
    case State::kSs3:
      if (parameters_.empty() && !overlong_)
        Emit(ExtendedKey(AltScanCode(was == State::kCsi ? '[' : 'O')));
      else
        Emit(ExtendedKey(kUnknownKey));
      break;
    case State::kLinuxFunction: Emit(ExtendedKey(kUnknownKey)); break;
    case State::kUtf8: {
      // The continuation bytes already taken were valid ones; alone, each is unknown.
      int taken = (lead_ < 0xE0 ? 1 : lead_ < 0xF0 ? 2 : 3) - continuationLeft_;
      EmitLatin1(lead_);
      for (int i = 0; i < taken; ++i) Emit(ExtendedKey(kUnknownKey));
      break;
    }
  }
}

}  // namespace platform
