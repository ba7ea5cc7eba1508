/*
 * Feeds byte strings to KeyDecoder and compares the whole list of keys that comes out, so a
 * missing, extra or misplaced key fails as well as a wrong one. Most tests are tables run by
 * RunTable, which gives each row its own decoder through Decode and a single read. The tests on
 * Esc, split reads and time-outs call Decode directly, because they need several reads or a
 * TimedOut after the last one. The final test holds a decoder itself to watch Pending between
 * feeds.
 */
#include "platform/linux/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace platform {
namespace {

using Keys = std::vector<std::string>;

std::string Ch(char c) { return std::string(1, c); }
std::string Ext(uint8_t scan) { return ExtendedKey(scan); }

// Feeds the reads in turn, then lets the escape time-out pass when asked.
Keys Decode(const std::vector<std::string>& reads, bool thenTimeOut = false) {
  // A new decoder for each call, so an unfinished sequence in one case cannot spill into the next.
  KeyDecoder decoder;
  Keys keys;
  for (const std::string& read : reads) {
    decoder.Feed(read);
    // Drained after each read, as a program would do. Next gives "" both when idle and in the
    // middle of a sequence, which ends the loop; the unfinished part stays in the decoder for the
    // next read.
    for (std::string k; !(k = decoder.Next()).empty();) keys.push_back(k);
  }
  if (thenTimeOut) {
    decoder.TimedOut();
    for (std::string k; !(k = decoder.Next()).empty();) keys.push_back(k);
  }
  // After a time-out nothing may be left pending. Without one the check passes whatever the state,
  // since a case may end on purpose inside a sequence.
  EXPECT_FALSE(thenTimeOut && decoder.Pending());
  return keys;
}

// Writes keys as numbers, because control and CP437 bytes would be unreadable in a failure
// message: Ext(59) shows as {0,59} and Ch(13) as {13}. The casts to uint8_t keep '\xa4' at 164
// where char is signed and would give -92.
std::string Show(const Keys& keys) {
  std::string out;
  for (const std::string& k : keys) {
    if (IsExtended(k))
      out += "{0," + std::to_string(static_cast<uint8_t>(k[1])) + "} ";
    else
      out += "{" + std::to_string(static_cast<uint8_t>(k[0])) + "} ";
  }
  return out;
}

struct Case {
  const char* what;
  // A std::string and not a char pointer, so that a row can hold a zero byte, as the Ctrl+Space
  // one does.
  std::string bytes;
  Keys expected;
};

// Decode gets no time-out here, so a row must end on a complete key. EXPECT lets the later rows
// run after one has failed.
void RunTable(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Keys got = Decode({c.bytes});
    EXPECT_EQ(got, c.expected) << c.what << ": got " << Show(got) << " want " << Show(c.expected);
  }
}

// The letter forms must work after both ESC[ and ESCO, and in the ~ forms the number picks the
// key: 1 and 7 are both Home, 4 and 8 both End.
TEST(KeyDecoder, EditingKeysInEveryEncoding) {
  RunTable({
      {"Home, tmux and Linux console", "\x1b[1~", {Ext(kHome)}},
      {"Home, xterm normal mode", "\x1b[H", {Ext(kHome)}},
      {"Home, application mode", "\x1bOH", {Ext(kHome)}},
      {"Home, rxvt", "\x1b[7~", {Ext(kHome)}},
      {"End, tmux", "\x1b[4~", {Ext(kEnd)}},
      {"End, xterm", "\x1b[F", {Ext(kEnd)}},
      {"End, application mode", "\x1bOF", {Ext(kEnd)}},
      {"End, rxvt", "\x1b[8~", {Ext(kEnd)}},
      {"Ins", "\x1b[2~", {Ext(kInsert)}},
      {"Del", "\x1b[3~", {Ext(kDelete)}},
      {"PgUp", "\x1b[5~", {Ext(kPageUp)}},
      {"PgDn", "\x1b[6~", {Ext(kPageDown)}},
      {"Left", "\x1b[D", {Ext(kLeft)}},
      {"Right", "\x1b[C", {Ext(kRight)}},
      {"Up", "\x1b[A", {Ext(kUp)}},
      {"Down", "\x1b[B", {Ext(kDown)}},
      {"Left, application mode", "\x1bOD", {Ext(kLeft)}},
      {"Right, application mode", "\x1bOC", {Ext(kRight)}},
      {"Up, application mode", "\x1bOA", {Ext(kUp)}},
      {"Down, application mode", "\x1bOB", {Ext(kDown)}},
      {"Shift+Tab", "\x1b[Z", {Ext(kShiftTab)}},
  });
}

// st outside application keypad mode sends Ins and Del as the sequences that
// would set insert mode and delete a character.
TEST(KeyDecoder, StInsertAndDeleteOutsideApplicationMode) {
  // The parameters decide here: 4h is Ins but 20h and ?4h are not, and a bare P is Del while 1;5P
  // stays F1.
  RunTable({
      {"Ins, st", "\x1b[4h", {Ext(kInsert)}},
      {"Shift+Ins, st", "\x1b[4l", {Ext(kInsert)}},
      {"Del, st", "\x1b[P", {Ext(kDelete)}},
      {"Del twice, st", "\x1b[P\x1b[P", {Ext(kDelete), Ext(kDelete)}},
      {"Ctrl+F1 keeps its meaning", "\x1b[1;5P", {Ext(kF1)}},
      {"Shift+F1 keeps its meaning", "\x1b[1;2P", {Ext(kF1)}},
      {"other modes are no keys", "\x1b[20h", {Ext(kUnknownKey)}},
      {"a private mode is no key", "\x1b[?4h", {Ext(kUnknownKey)}},
  });
}

// The second parameter is one more than the sum of Shift 1, Alt 2 and Ctrl 4. So 6 is 1+1+4,
// Ctrl+Shift, and gives the Ctrl code, while 2 and 3 hold no Ctrl and give the base key. Ctrl+Ins
// gives plain Ins.
TEST(KeyDecoder, ModifiedKeysGiveTheirBaseKeyOrTheCtrlCode) {
  RunTable({
      {"Ctrl+Left", "\x1b[1;5D", {Ext(kCtrlLeft)}},
      {"Ctrl+Right", "\x1b[1;5C", {Ext(kCtrlRight)}},
      {"Ctrl+Home", "\x1b[1;5H", {Ext(kCtrlHome)}},
      {"Ctrl+End", "\x1b[1;5F", {Ext(kCtrlEnd)}},
      {"Ctrl+Home, numbered", "\x1b[1;5~", {Ext(kCtrlHome)}},
      {"Ctrl+End, numbered", "\x1b[4;5~", {Ext(kCtrlEnd)}},
      {"Ctrl+Shift+Left", "\x1b[1;6D", {Ext(kCtrlLeft)}},
      {"Shift+Left", "\x1b[1;2D", {Ext(kLeft)}},
      {"Alt+Right", "\x1b[1;3C", {Ext(kRight)}},
      {"Shift+Home", "\x1b[1;2H", {Ext(kHome)}},
      {"Shift+Del", "\x1b[3;2~", {Ext(kDelete)}},
      {"Ctrl+Ins", "\x1b[2;5~", {Ext(kInsert)}},
      {"Shift+Up", "\x1b[1;2A", {Ext(kUp)}},
      {"Ctrl+Left, old xterm SS3 form", "\x1bO5D", {Ext(kCtrlLeft)}},
      {"Ctrl+Left, rxvt", "\x1bOd", {Ext(kCtrlLeft)}},
      {"Ctrl+Right, rxvt", "\x1bOc", {Ext(kCtrlRight)}},
      {"Shift+Left, rxvt", "\x1b[d", {Ext(kLeft)}},
      {"Ctrl+Home, rxvt", "\x1b[7^", {Ext(kCtrlHome)}},
      {"Shift+End, rxvt", "\x1b[8$", {Ext(kEnd)}},
  });
}

// The number before ~ has gaps that the scan codes lack: 15 is F5 (63) and 17 is F6 (64), so no
// single offset fits them all. In the Linux console form the second [ must not end the sequence,
// or the letter after it would be typed.
TEST(KeyDecoder, FunctionKeys) {
  RunTable({
      {"F1 SS3", "\x1bOP", {Ext(59)}},
      {"F4 SS3", "\x1bOS", {Ext(62)}},
      {"F1 numbered", "\x1b[11~", {Ext(59)}},
      {"F5 numbered", "\x1b[15~", {Ext(63)}},
      {"F6", "\x1b[17~", {Ext(64)}},
      {"F10", "\x1b[21~", {Ext(68)}},
      {"F11", "\x1b[23~", {Ext(kF11)}},
      {"F12", "\x1b[24~", {Ext(kF12)}},
      {"Linux console F1", "\x1b[[A", {Ext(59)}},
      {"Linux console F5", "\x1b[[E", {Ext(63)}},
      {"Shift+F2, xterm", "\x1b[1;2Q", {Ext(60)}},
  });
}

// A zero byte must not come out alone, since it begins an extended key. The keypad bytes lie 0x40
// above their characters: q (0x71) gives '1' (0x31) and M (0x4D) gives Enter (0x0D).
TEST(KeyDecoder, PlainBytesAndControlKeys) {
  RunTable({
      {"digits and letters", "1aZ", {Ch('1'), Ch('a'), Ch('Z')}},
      {"Backspace as DEL", "\x7f", {Ch(8)}},
      {"Backspace as Ctrl+H", "\x08", {Ch(8)}},
      {"Enter", "\r", {Ch(13)}},
      {"Ctrl+J stays a line feed", "\n", {Ch(10)}},
      {"Tab", "\t", {Ch(9)}},
      {"Ctrl+S, D, V, G are editing bytes", "\x13\x04\x16\x07", {Ch(19), Ch(4), Ch(22), Ch(7)}},
      {"Ctrl+C is a byte, not a signal", "\x03", {Ch(3)}},
      {"Ctrl+Space would clash with the extended prefix", std::string(1, '\0'), {Ext(kCtrlSpace)}},
      {"keypad digits in application mode", "\x1bOq\x1bOy\x1bOp", {Ch('1'), Ch('9'), Ch('0')}},
      {"keypad Enter in application mode", "\x1bOM", {Ch(13)}},
  });
}

// C3 B1 decodes to U+00F1, ñ, which is A4 in CP437. F1 followed by "a" cannot be UTF-8, so F1 is
// read as Latin-1 and the "a" is kept. In the overlong row 80 may not follow E0, so E0 becomes à
// (85) and the other two bytes are unknown keys. The smiley has a CP437 picture at byte 1, which
// as a key would be Ctrl+A.
TEST(KeyDecoder, AccentedLettersArriveAsTheirCodePageBytes) {
  RunTable({
      {"ñ", "\xc3\xb1", {Ch('\xa4')}},
      {"Ñ", "\xc3\x91", {Ch('\xa5')}},
      {"á é í ó ú", "\xc3\xa1\xc3\xa9\xc3\xad\xc3\xb3\xc3\xba",
       {Ch('\xa0'), Ch('\x82'), Ch('\xa1'), Ch('\xa2'), Ch('\xa3')}},
      {"block ░ typed from a UTF-8 terminal", "\xe2\x96\x91", {Ch('\xb0')}},
      {"€ has no byte", "\xe2\x82\xac", {Ext(kUnknownKey)}},
      {"a smiley is not a control byte", "\xe2\x98\xba", {Ext(kUnknownKey)}},
      {"Latin-1 terminal: ñ then a", "\xf1" "a", {Ch('\xa4'), Ch('a')}},
      {"stray continuation byte", "\x85", {Ext(kUnknownKey)}},
      {"overlong slash is not UTF-8", "\xe0\x80\xaf", {Ch('\x85'), Ext(kUnknownKey), Ext(kUnknownKey)}},
  });
}

// Each sequence gives exactly one unknown key, and decoding resumes right after it: the 5 behind
// forty digits and a ~ is typed normally. A control byte inside a sequence ends it and still
// counts as a key.
TEST(KeyDecoder, UnknownSequencesNeverComeBackAsTheirBytes) {
  RunTable({
      {"unknown numbered key", "\x1b[99~", {Ext(kUnknownKey)}},
      {"bracketed paste start", "\x1b[200~", {Ext(kUnknownKey)}},
      {"modifyOtherKeys form", "\x1b[27;5;9~", {Ext(kUnknownKey)}},
      {"private marker", "\x1b[?1;2c", {Ext(kUnknownKey)}},
      {"keypad 5 on the Linux console", "\x1b[G", {Ext(kUnknownKey)}},
      {"an arrow with a count", "\x1b[2D", {Ext(kUnknownKey)}},
      {"very long parameters", "\x1b[" + std::string(40, '1') + "~5", {Ext(kUnknownKey), Ch('5')}},
      {"broken off by Enter", "\x1b[1\r", {Ext(kUnknownKey), Ch(13)}},
      {"unknown key then a digit", "\x1b[1;5X7", {Ext(kUnknownKey), Ch('7')}},
  });
}

TEST(KeyDecoder, EscapeAloneOrWithAKey) {
  EXPECT_EQ(Decode({"\x1b"}), Keys{}) << "a lone ESC waits for the time-out";
  EXPECT_EQ(Decode({"\x1b"}, true), Keys{Ch(27)});
  EXPECT_EQ(Decode({"\x1b" "x"}), Keys{Ext(45)}) << "Alt+x";
  // The literal is in two pieces because \x takes every hex digit that follows, so "\x1bA" would
  // be read as one number.
  EXPECT_EQ(Decode({"\x1b" "A"}), Keys{Ext(30)}) << "Alt+Shift+a";
  EXPECT_EQ(Decode({"\x1b" "1"}), Keys{Ext(120)}) << "Alt+1";
  EXPECT_EQ(Decode({"\x1b\x1b"}, true), (Keys{Ch(27), Ch(27)}));
  EXPECT_EQ(Decode({"\x1b\r"}), (Keys{Ch(27), Ch(13)})) << "the key after Esc is kept";
  EXPECT_EQ(Decode({"\x1b\x7f"}), (Keys{Ch(27), Ch(8)}));
  EXPECT_EQ(Decode({"\x1b" "O"}, true), Keys{Ext(24)}) << "Alt+O begins like SS3";
  // A started CSI differs from ESC O: on time-out it is one unknown key, not Esc or Alt with a
  // "[".
  EXPECT_EQ(Decode({"\x1b["}, true), Keys{Ext(kUnknownKey)});
  EXPECT_EQ(Decode({"\x1b[1;5"}, true), Keys{Ext(kUnknownKey)});
  EXPECT_EQ(Decode({"\x1b"}, true).size(), 1u);
}

TEST(KeyDecoder, KeysSplitBetweenReadsArriveWhole) {
  EXPECT_EQ(Decode({"\x1b", "[", "1", "~"}), Keys{Ext(kHome)});
  EXPECT_EQ(Decode({"\x1b[1", ";5", "D"}), Keys{Ext(kCtrlLeft)});
  EXPECT_EQ(Decode({"\x1b[", "[", "B"}), Keys{Ext(60)});
  EXPECT_EQ(Decode({"\xc3", "\xb1"}), Keys{Ch('\xa4')}) << "ñ split in two reads";
  EXPECT_EQ(Decode({"\xe2\x96", "\x91"}), Keys{Ch('\xb0')});
  // The split must not change the order: 1 and 2 come out after the first read, End and 3 after
  // the second.
  EXPECT_EQ(Decode({"12\x1b[4", "~3"}), (Keys{Ch('1'), Ch('2'), Ext(kEnd), Ch('3')}));
}

TEST(KeyDecoder, TimeOutInsideCharacterReadsTheLeadByteAsLatin1) {
  EXPECT_EQ(Decode({"\xe9"}), Keys{}) << "could still be UTF-8";
  EXPECT_EQ(Decode({"\xe9"}, true), Keys{Ch('\x82')}) << "é from a Latin-1 terminal";
  EXPECT_EQ(Decode({"\xf1"}, true), Keys{Ch('\xa4')}) << "ñ from a Latin-1 terminal";
  // Only the lead byte is read as Latin-1: E2 is â, 83 in CP437. The 96 cannot start a character,
  // so it is unknown.
  EXPECT_EQ(Decode({"\xe2\x96"}, true), (Keys{Ch('\x83'), Ext(kUnknownKey)})) << "â, then the lone continuation";
}

TEST(KeyDecoder, PendingTellsWhetherTheTimeOutMatters) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.Pending());
  decoder.Feed("\x1b");
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Next(), "");
  decoder.Feed("[3~");
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(decoder.Next(), Ext(kDelete));
  EXPECT_EQ(decoder.Next(), "");
  // TimedOut may be called without asking Pending first.
  decoder.TimedOut();
  EXPECT_EQ(decoder.Next(), "") << "a time-out with nothing pending adds no key";
}

}  // namespace
}  // namespace platform
