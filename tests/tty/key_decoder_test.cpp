// The key decoder: terminal byte strings to PC keystrokes, fed whole and split at every point.
#include "console/tty/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvero::tty {
namespace {

Keystroke C(int c) { return Keystroke::character(static_cast<std::uint8_t>(c)); }
Keystroke X(int scan) { return Keystroke::extended(static_cast<std::uint8_t>(scan)); }
const Keystroke kBreak = Keystroke::breakKey();

// Both sides of a comparison go through this text, so a failure reads as keys: 'a', Up and
// Ctrl+Break give "[97 0;72 break]". The break flag is tested first, and a zero code means the
// scan code identifies the key.
std::string describe(const std::vector<Keystroke>& keys) {
  std::string s;
  for (const auto& k : keys) {
    if (!s.empty()) s += ' ';
    if (k.ctrlBreak) s += "break";
    else if (k.code) s += std::to_string(k.code);
    else s += "0;" + std::to_string(k.scan);
  }
  return "[" + s + "]";
}

// A literal assigned to bytes ends at its first NUL, so a case that feeds a NUL has to build the
// string with a length.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<Keystroke> keys;
};

// Time never passes here: without expire(), input that is still incomplete gives no keys, so a
// case must end on a finished key or sequence.
std::vector<Keystroke> decodeWhole(const KeyDecoderOptions& o, const std::string& bytes) {
  KeyDecoder d(o);
  d.feed(bytes, 0);
  std::vector<Keystroke> out;
  d.take(out);
  return out;
}

// Every way of cutting the bytes into two reads, and one byte per read, must decode the same.
void expectDecodes(const KeyDecoderOptions& options, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(decodeWhole(options, c.bytes)), describe(c.keys));
    // A one-byte case has no inner cut and skips this loop. A new decoder for each cut keeps
    // leftovers of one from helping the next.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder d(options);
      d.feed(c.bytes.substr(0, cut), 0);
      d.feed(c.bytes.substr(cut), 1);
      std::vector<Keystroke> out;
      d.take(out);
      EXPECT_EQ(describe(out), describe(c.keys)) << "cut at " << cut;
    }
    KeyDecoder d(options);
    for (std::size_t i = 0; i < c.bytes.size(); ++i) d.feed(c.bytes.substr(i, 1), static_cast<std::int64_t>(i));
    std::vector<Keystroke> out;
    d.take(out);
    EXPECT_EQ(describe(out), describe(c.keys)) << "byte by byte";
  }
}

// DEL and BS both give 8, so Backspace works whichever the terminal sends. Byte 3 becomes the
// break key instead of character 3, and NUL becomes an extended key because a zero code marks
// those.
TEST(KeyDecoder, CharactersAndControlKeys) {
  expectDecodes({}, {
      {"letter", "a", {C('a')}},
      {"text", "Ab1 ", {C('A'), C('b'), C('1'), C(' ')}},
      {"Enter", "\r", {C(13)}},
      {"Backspace as DEL", "\x7f", {C(8)}},
      {"Backspace as BS", "\x08", {C(8)}},
      {"Tab", "\t", {C(9)}},
      {"Ctrl+C is Ctrl+Break", "\x03", {kBreak}},
      {"Ctrl+A", "\x01", {C(1)}},
      {"Ctrl+Z", "\x1a", {C(26)}},
      {"NUL is Ctrl+2", std::string(1, '\0'), {X(3)}},
  });
}

// The modifier parameter is 1 plus Shift 1, Alt 2, Ctrl 4, so ";5" is Ctrl and ";3" is Alt. Shift
// leaves a cursor key as it is. Alt adds 80 to the scan code (Left 75, Alt+Left 155), but the Ctrl
// codes follow no fixed step: Left 75 gives 115, Right 77 gives 116. The rxvt forms mark modifiers
// by a lower-case letter, a final "^" or a doubled Esc.
TEST(KeyDecoder, CursorAndEditingKeysOfEveryTerminal) {
  expectDecodes({}, {
      {"Up", "\x1b[A", {X(72)}},       {"Down", "\x1b[B", {X(80)}},
      {"Right", "\x1b[C", {X(77)}},    {"Left", "\x1b[D", {X(75)}},
      {"Up app", "\x1bOA", {X(72)}},   {"Left app", "\x1bOD", {X(75)}},
      {"Home", "\x1b[H", {X(71)}},     {"End", "\x1b[F", {X(79)}},
      {"Home app", "\x1bOH", {X(71)}}, {"End app", "\x1bOF", {X(79)}},
      {"Home vt", "\x1b[1~", {X(71)}}, {"End vt", "\x1b[4~", {X(79)}},
      {"Home rxvt", "\x1b[7~", {X(71)}}, {"End rxvt", "\x1b[8~", {X(79)}},
      {"PgUp", "\x1b[5~", {X(73)}},    {"PgDn", "\x1b[6~", {X(81)}},
      {"Ins", "\x1b[2~", {X(82)}},     {"Del", "\x1b[3~", {X(83)}},
      {"Shift+Tab", "\x1b[Z", {X(15)}},
      {"keypad Enter", "\x1bOM", {C(13)}},
      {"Ctrl+Left", "\x1b[1;5D", {X(115)}}, {"Ctrl+Right", "\x1b[1;5C", {X(116)}},
      {"Ctrl+Home", "\x1b[1;5H", {X(119)}}, {"Ctrl+End", "\x1b[1;5F", {X(117)}},
      {"Ctrl+PgUp", "\x1b[5;5~", {X(132)}}, {"Ctrl+Del", "\x1b[3;5~", {X(147)}},
      {"Alt+Left", "\x1b[1;3D", {X(155)}},  {"Shift+Up is Up", "\x1b[1;2A", {X(72)}},
      {"rxvt Shift+Up", "\x1b[a", {X(72)}}, {"rxvt Ctrl+Up", "\x1bOa", {X(141)}},
      {"rxvt Ctrl+Ins", "\x1b[2^", {X(146)}}, {"rxvt Alt+Up", "\x1b\x1b[A", {X(152)}},
  });
}

// F1 to F10 are 59 to 68; Shift adds 25, Ctrl 35 and Alt 45, so Ctrl+F10 is 68 + 35 = 103. Where
// modifiers combine, Ctrl wins over Shift: ";6" on F2 gives 60 + 35 = 95. Meta (";9") counts as
// Alt. F13 to F20 stand for Shift+F3 to Shift+F10.
TEST(KeyDecoder, FunctionKeysWithShiftCtrlAlt) {
  expectDecodes({}, {
      {"F1", "\x1bOP", {X(59)}},        {"F4", "\x1bOS", {X(62)}},
      {"F1 vt", "\x1b[11~", {X(59)}},   {"F5", "\x1b[15~", {X(63)}},
      {"F6", "\x1b[17~", {X(64)}},      {"F10", "\x1b[21~", {X(68)}},
      {"F1 linux", "\x1b[[A", {X(59)}}, {"F5 linux", "\x1b[[E", {X(63)}},
      {"F11", "\x1b[23~", {X(133)}},    {"F12", "\x1b[24~", {X(134)}},
      {"Shift+F1", "\x1b[1;2P", {X(84)}},  {"Ctrl+F1", "\x1b[1;5P", {X(94)}},
      {"Alt+F1", "\x1b[1;3P", {X(104)}},   {"Shift+F5", "\x1b[15;2~", {X(88)}},
      {"Ctrl+F10", "\x1b[21;5~", {X(103)}}, {"Alt+F10", "\x1b[21;3~", {X(113)}},
      {"Ctrl+Shift+F2", "\x1b[1;6Q", {X(95)}}, {"Meta+F3", "\x1b[1;9R", {X(106)}},
      {"old xterm Ctrl+F1", "\x1bO5P", {X(94)}},
      {"F13 as Shift+F3", "\x1b[25~", {X(86)}}, {"F20 as Shift+F10", "\x1b[34~", {X(93)}},
      {"rxvt Ctrl+F1", "\x1b[11^", {X(94)}},  {"rxvt Alt+F1", "\x1b\x1b[11~", {X(104)}},
  });
  KeyDecoderOptions linuxConsole;
  // "\x1b[23~" has two meanings: F11 (133) by default, Shift+F1 (84) with this option. "\x1b[34~"
  // gives 93 either way.
  linuxConsole.shiftedFunctionKeysFrom23 = true;
  expectDecodes(linuxConsole, {
      {"Shift+F1", "\x1b[23~", {X(84)}},  {"Shift+F2", "\x1b[24~", {X(85)}},
      {"Shift+F10", "\x1b[34~", {X(93)}}, {"F1", "\x1b[[A", {X(59)}},
  });
}

// Alt gives the scan code of the key, so the case of the letter does not matter. A key with no
// such code comes out as Esc and then the character. "\x1b[97;3u" puts the character before the
// modifier, "\x1b[27;3;97~" after it. Some literals are split because a hex escape would take a
// following "a" or "1" as another digit.
TEST(KeyDecoder, AltWithKeys) {
  expectDecodes({}, {
      {"Alt+a", "\x1b" "a", {X(30)}},   {"Alt+Z", "\x1bZ", {X(44)}},
      {"Alt+q", "\x1bq", {X(16)}},      {"Alt+m", "\x1bm", {X(50)}},
      {"Alt+1", "\x1b" "1", {X(120)}},  {"Alt+0", "\x1b" "0", {X(129)}},
      {"Alt+Backspace", "\x1b\x7f", {X(14)}}, {"Alt+Enter", "\x1b\r", {X(28)}},
      {"Esc then a key without Alt code", "\x1b!", {C(27), C('!')}},
      {"Esc then a typed letter", "\x1b\xc3\xa9", {C(27), C(130)}},
      {"CSI u Ctrl+a", "\x1b[97;5u", {C(1)}},
      {"CSI u Alt+a", "\x1b[97;3u", {X(30)}},
      {"modifyOtherKeys Alt+a", "\x1b[27;3;97~", {X(30)}},
  });
}

// The character after most sequences shows where dropping stops: one byte too many or too few
// would change the keys. Mouse reports carry three raw bytes after "M", and 0xe1 among them must
// not start a UTF-8 character. A control byte inside a sequence ends it and still counts as a key.
TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  expectDecodes({}, {
      {"unknown tilde", "\x1b[99~x", {C('x')}},
      {"device attributes reply", "\x1b[?1;2cx", {C('x')}},
      {"paste bracket", "\x1b[200~ab\x1b[201~", {C('a'), C('b')}},
      {"intermediate", "\x1b[1 qx", {C('x')}},
      {"unknown SS3", "\x1bOzy", {C('y')}},
      {"keypad five", "\x1b[Ex", {C('x')}},
      {"broken by a control", "\x1b[12\ry", {C(13), C('y')}},
      {"unknown linux", "\x1b[[Zq", {C('q')}},
      {"mouse report", "\x1b[M R2x", {C('x')}},
      {"mouse report far right", "\x1b[M#\xe1\x21y", {C('y')}},
  });
  // A run of parameters longer than any key: the first 48 bytes are dropped however they arrive.
  std::vector<Keystroke> rest(14, C('1'));
  // The input has 2 + 60 + 1 bytes; the 48 dropped are the introducer and 46 digits, leaving 14
  // digits and the "~".
  rest.push_back(C('~'));
  expectDecodes({}, {{"overlong", "\x1b[" + std::string(60, '1') + "~", rest}});
}

// The terminal's answers among the keys are no keys: each comes out as a report, whole or split at
// every byte; a lone Esc ends an OSC string too (as some terminals answer).
TEST(KeyDecoder, TerminalAnswersAreReportsNotKeys) {
  using Kind = TerminalReport::Kind;
  // A report holds the text without its introducer and terminator. "]" or "P" after Esc opens an
  // answer only if the next byte fits one; before "x" it is Alt with that key. X(27) is the scan
  // code of "]", not Esc. The "$" ends an rxvt key but comes before the "y" in a mode answer.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<Keystroke> keys;
    std::vector<TerminalReport> reports;
  } cases[] = {
      {"colour, BEL", "a\x1b]4;3;rgb:cdcd/cdcd/0000\ab", {C('a'), C('b')}, {{Kind::osc, "4;3;rgb:cdcd/cdcd/0000"}}},
      {"colour, ST", "\x1b]4;6;rgb:00/cd/cd\x1b\\x", {C('x')}, {{Kind::osc, "4;6;rgb:00/cd/cd"}}},
      {"colour, lone Esc, then attributes", "\x1b]4;1;rgb:cd/00/00\x1b\x1b[?1;2c",
       {}, {{Kind::osc, "4;1;rgb:cd/00/00"}, {Kind::deviceAttributes, "1;2"}}},
      {"attributes", "\x1b[?64;1;2;6;9c\x1b[A", {X(72)}, {{Kind::deviceAttributes, "64;1;2;6;9"}}},
      {"Alt+] and a letter", "\x1b]x", {X(27), C('x')}, {}},
      {"cursor style", "a\x1bP1$r2 q\x1b\\b", {C('a'), C('b')}, {{Kind::dcs, "1$r2 q"}}},
      {"no such setting, then attributes", "\x1bP0$r\x1b\\\x1b[?62;c", {},
       {{Kind::dcs, "0$r"}, {Kind::deviceAttributes, "62;"}}},
      {"the terminal's name", "\x1bP>|XTerm(379)\x1b\\", {}, {{Kind::dcs, ">|XTerm(379)"}}},
      {"Alt+P and a letter", "\x1bPx", {X(25), C('x')}, {}},
      {"modes", "\x1b[?1036;2$y\x1b[?1039;4$yz", {C('z')},
       {{Kind::mode, "1036;2"}, {Kind::mode, "1039;4"}}},
      {"rxvt Shift+F3 stays a key", "\x1b[13$", {X(86)}, {}},
  };
  auto check = [](KeyDecoder& d, const auto& c, const std::string& how) {
    // Long past any deadline, so bytes still held back would come out now and show up as extra
    // keys.
    d.expire(10000);
    std::vector<Keystroke> keys;
    std::vector<TerminalReport> reports;
    d.take(keys);
    d.takeReports(reports);
    EXPECT_EQ(describe(keys), describe(c.keys)) << how;
    EXPECT_EQ(reports, c.reports) << how;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting at 0 makes the first feed empty, which also covers the answer arriving whole.
    for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
      KeyDecoder d;
      d.feed(c.bytes.substr(0, cut), 0);
      d.feed(c.bytes.substr(cut), 1);
      check(d, c, "cut at " + std::to_string(cut));
    }
    KeyDecoder d;
    for (std::size_t i = 0; i < c.bytes.size(); ++i) d.feed(c.bytes.substr(i, 1), static_cast<std::int64_t>(i));
    check(d, c, "byte by byte");
  }
  // An answer cut off, or longer than any asked for, is dropped, not typed.
  KeyDecoder d;
  d.feed("\x1b]4;3;rgb:cd", 0);
  // Without this the next feed would continue the unfinished answer.
  d.expire(100);
  d.feed("\x1b]4;" + std::string(400, '1') + "\a", 200);
  std::vector<Keystroke> keys;
  d.take(keys);
  std::vector<TerminalReport> reports;
  d.takeReports(reports);
  EXPECT_TRUE(reports.empty());
  // Of the 4 + 400 bytes before the BEL, 256 are dropped: the introducer and 252 digits. That
  // leaves 148 digits, and the BEL arrives as character 7.
  std::vector<Keystroke> rest(148, C('1'));
  rest.push_back(C(7));
  EXPECT_EQ(describe(keys), describe(rest)) << "the rest after 256 bytes, as for any overlong sequence";
}

// Sharp s and Greek beta share code 225. A character outside the code page vanishes without a
// substitute, and malformed bytes are dropped without taking the valid character after them:
// "\xc3(" still gives "(".
TEST(KeyDecoder, TypedUtf8BecomesCodePage437) {
  expectDecodes({}, {
      {"e acute", "\xc3\xa9", {C(130)}},
      {"n tilde", "\xc3\xb1", {C(164)}},
      {"sharp s", "\xc3\x9f", {C(225)}},
      {"Greek beta", "\xce\xb2", {C(225)}},
      {"box line", "\xe2\x94\x80", {C(196)}},
      {"pound", "\xc2\xa3", {C(156)}},
      {"euro is not in the code page", "a\xe2\x82\xac" "b", {C('a'), C('b')}},
      {"emoji is not either", "\xf0\x9f\x98\x80!", {C('!')}},
      {"stray continuation", "\x80z", {C('z')}},
      {"lead without continuation", "\xc3(", {C('(')}},
      {"overlong", "\xc0\x80z", {C('z')}},
      {"surrogate", "\xed\xa0\x80z", {C('z')}},
  });
  KeyDecoderOptions latin1;
  // Each byte is now a character of its own, so 0xe9 alone gives 130 instead of waiting for
  // continuation bytes.
  latin1.utf8 = false;
  expectDecodes(latin1, {
      {"Latin-1 e acute", "\xe9", {C(130)}},
      {"C1 control", "\x85" "a", {C('a')}},
  });
}

TEST(KeyDecoder, TerminfoSequencesComeFirst) {
  KeyDecoderOptions o;
  // The built-in rules would take Esc X as Alt+X and "\x1b[23~" as F11, so this table has to be
  // asked first, also while only part of a sequence has arrived.
  o.sequences = {{"\x1bXY", X(63)}, {"\x1b[23~", X(84)}};
  expectDecodes(o, {
      {"own sequence", "\x1bXYz", {X(63), C('z')}},
      {"overrides the built-in", "\x1b[23~", {X(84)}},
      {"built-in still there", "\x1b[A", {X(72)}},
  });
}

TEST(KeyDecoder, PasteArrivesWholeAndInOrder) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += static_cast<char>('a' + i % 26);
  text += "\xc3\xa9\r";
  KeyDecoder d;
  // The 20003 bytes go in as five feeds with no take() between them, so the decoder must hold all
  // the keys; the two bytes of the accented letter make one, hence 20002.
  for (std::size_t i = 0; i < text.size(); i += 4096) d.feed(text.substr(i, 4096), 0);
  std::vector<Keystroke> out;
  d.take(out);
  ASSERT_EQ(out.size(), 20002u);
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(out[i], C('a' + i % 26)) << i;
  EXPECT_EQ(out[20000], C(130));
  EXPECT_EQ(out[20001], C(13));
}

// The lone Esc and other incomplete input wait kEscapeTimeoutMs after the last byte.
TEST(KeyDecoder, TimeoutReleasesWhatIsIncomplete) {
  struct Timed {
    const char* name;
    std::string bytes;
    std::vector<Keystroke> afterTimeout;
  };
  // Esc with "[" or "O" alone may be a typed Alt key and is released as one; once more bytes have
  // followed, it can only be a broken sequence and is dropped.
  const std::vector<Timed> cases = {
      {"lone Esc", "\x1b", {C(27)}},
      {"two Esc", "\x1b\x1b", {C(27), C(27)}},
      {"Alt+[", "\x1b[", {X(26)}},
      {"Alt+O", "\x1bO", {X(24)}},
      {"broken sequence", "\x1b[1;", {}},
      {"broken linux sequence", "\x1b[[", {}},
      {"broken mouse report", "\x1b[M !", {}},
      {"broken character", "\xe2\x94", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder d;
    d.feed(c.bytes, 1000);
    std::vector<Keystroke> out;
    d.take(out);
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(d.deadline().has_value());
    EXPECT_EQ(*d.deadline(), 1000 + kEscapeTimeoutMs);
    // The limit is inclusive: nothing comes out one millisecond before the deadline, and
    // everything does exactly on it.
    d.expire(1000 + kEscapeTimeoutMs - 1);
    d.take(out);
    EXPECT_TRUE(out.empty());
    d.expire(1000 + kEscapeTimeoutMs);
    d.take(out);
    EXPECT_EQ(describe(out), describe(c.afterTimeout));
    EXPECT_FALSE(d.deadline().has_value());
    // An Esc left behind would turn this into Alt+x.
    d.feed("x", 2000);  // nothing is left over
    out.clear();
    d.take(out);
    EXPECT_EQ(describe(out), describe({C('x')}));
  }
}

TEST(KeyDecoder, BytesFedBeforeTheTimeoutJoinTheSequence) {
  KeyDecoder d;
  d.feed("\x1b", 0);
  // feed() does not apply the timeout itself, only expire() does, so 40 ms still joins although 30
  // ms is enough to release the Esc below.
  d.feed("[A", 40);  // the reader took both before it looked at the time
  std::vector<Keystroke> out;
  d.take(out);
  EXPECT_EQ(describe(out), describe({X(72)}));

  KeyDecoder late;
  late.feed("\x1b", 0);
  // Releases the Esc, so the same two bytes are now plain characters. This needs kEscapeTimeoutMs
  // to be at most 30.
  late.expire(30);
  late.feed("[A", 31);
  out.clear();
  late.take(out);
  EXPECT_EQ(describe(out), describe({C(27), C('['), C('A')}));
}

}  // namespace
}  // namespace talvero::tty
