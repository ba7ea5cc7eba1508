// Turns the bytes a terminal sends into keys as the keyboard services give them:
// "" for nothing, one CP437 byte, or a zero byte followed by a scan code.
//
// Terminals disagree about the bytes of the editing keys (Home alone comes as
// ESC[H, ESCOH, ESC[1~ or ESC[7~) and TERM often names a different terminal
// from the one in use, so every common encoding is accepted whatever TERM says.
// Anything the decoder does not know is swallowed whole and given as the unknown
// extended key: the bytes of a sequence never arrive as typed characters, where
// the "1" of ESC[1~ would be taken for a digit.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

class KeyDecoder {
 public:
  // How long a lone ESC (or a started sequence) may wait for the rest before it
  // stands for itself. Short, because a person pressing Esc should not wait;
  // long enough that a sequence split between two reads still arrives whole.
  static constexpr int kEscapeTimeoutMs = 50;

  void Feed(std::string_view bytes);
  // The oldest complete key, or "" when none is complete.
  std::string Next();
  // True while the bytes fed so far end inside an unfinished key.
  bool Pending() const { return state_ != State::kGround; }
  // Nothing more came within kEscapeTimeoutMs: what is pending is complete.
  // A lone ESC becomes Esc (27); a lone lead byte is read as Latin-1.
  void TimedOut();

 private:
  enum class State { kGround, kEscape, kCsi, kLinuxFunction, kSs3, kUtf8 };

  void FeedByte(uint8_t byte);
  void Ground(uint8_t byte);
  void AfterEscape(uint8_t byte);
  void InSequence(uint8_t byte);
  void InUtf8(uint8_t byte);
  void Emit(std::string key) { keys_.push_back(std::move(key)); }
  void EmitLatin1(uint8_t byte);
  void EmitCodePoint(char32_t codePoint);

  std::deque<std::string> keys_;
  State state_ = State::kGround;
  std::string parameters_;  // of the CSI or SS3 being read
  bool overlong_ = false;   // parameters_ overflowed: the sequence is unknown
  uint8_t lead_ = 0;        // of the UTF-8 sequence being read
  char32_t codePoint_ = 0;
  int continuationLeft_ = 0;
};

}  // namespace platform
