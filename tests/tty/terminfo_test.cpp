// Reading compiled terminfo entries, and what the terminal profile takes from them.
#include "console/tty/terminfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/tty/key_decoder.h"
#include "console/tty/console_font.h"
#include "base/cp437.h"
#include "console/tty/terminal_caps.h"

namespace talvero::tty {
namespace {

// A compiled entry built by hand: the legacy format with an extended part (Ss, and Se when given).
std::string compiledEntry(const std::string& se = "") {
  std::string b;
  auto u16 = [&b](int v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
  };
  const std::string names = "test|a test terminal";
  std::vector<int> offsets(166, -1);
  std::string table;
  auto put = [&](int index, const std::string& value) {
    offsets[static_cast<std::size_t>(index)] = static_cast<int>(table.size());
    table += value;
    table += '\0';
  };
  put(1, "\x07");          // bel
  put(66, "\x1bOP");       // kf1
  put(87, "\x1b[A");       // kcuu1
  put(146, "qqxxll");      // acsc
  put(25, "\x0e");         // smacs
  put(38, "\x0f");         // rmacs
  offsets[59] = -2;        // kdch1 cancelled
  u16(0432);
  u16(static_cast<int>(names.size() + 1));
  u16(29);                 // flags up to bce
  u16(14);                 // numbers up to colors
  u16(static_cast<int>(offsets.size()));
  u16(static_cast<int>(table.size()));
  b += names;
  b += '\0';
  for (int i = 0; i < 29; ++i) b += static_cast<char>(i == 28 ? 1 : 0);
  if (b.size() % 2) b += '\0';
  for (int i = 0; i < 14; ++i) u16(i == 13 ? 8 : -1);
  for (int o : offsets) u16(o);
  b += table;
  if (b.size() % 2) b += '\0';
  // Extended: one flag, no numbers, one string ("Ss") or two ("Ss", "Se").
  const std::string ss = "\x1b[%p1%d q";
  const int strings = se.empty() ? 1 : 2;
  std::string extTable = ss + '\0';
  if (!se.empty()) extTable += se + '\0';
  extTable += std::string("XT") + '\0' + "Ss" + '\0';
  if (!se.empty()) extTable += std::string("Se") + '\0';
  u16(1);
  u16(0);
  u16(strings);
  u16(1 + 2 * strings);
  u16(static_cast<int>(extTable.size()));
  b += '\x01';
  b += '\0';  // pad
  u16(0);     // the values of the strings
  if (!se.empty()) u16(static_cast<int>(ss.size() + 1));
  u16(0);     // the names: the flag's, the strings'
  u16(3);
  if (!se.empty()) u16(6);
  b += extTable;
  return b;
}

TEST(TermInfo, ReadsStandardAndExtendedCapabilities) {
  const auto info = TermInfo::parse(compiledEntry());
  ASSERT_TRUE(info.has_value());
  EXPECT_TRUE(info->flag("bce"));
  EXPECT_EQ(info->number("colors"), 8);
  EXPECT_EQ(info->string("bel"), "\x07");
  EXPECT_EQ(info->string("kf1"), "\x1bOP");
  EXPECT_EQ(info->string("kcuu1"), "\x1b[A");
  EXPECT_FALSE(info->string("kdch1"));
  EXPECT_FALSE(info->string("kf2"));
  EXPECT_TRUE(info->flag("XT"));
  EXPECT_EQ(info->string("Ss"), "\x1b[%p1%d q");
}

// The end puts back the entry's own cursor shape; in VTE, where that names a steady block over
// the user's own (a blinking cursor would stop blinking), the shape 0, which VTE takes as the
// user's own.
TEST(TermInfo, CursorShapeEndIsTheUsersOwnShape) {
  const struct {
    const char* se;
    bool vte;
    const char* end;
  } cases[] = {
      {"\x1b[2 q", false, "\x1b[2 q"},
      {"\x1b[2 q", true, "\x1b[0 q"},
      {"\x1b[0 q", false, "\x1b[0 q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.se) + (c.vte ? " VTE" : ""));
    const auto info = TermInfo::parse(compiledEntry(c.se));
    ASSERT_TRUE(info.has_value());
    ASSERT_EQ(info->string("Se"), c.se);
    ProfileSettings settings;
    settings.vte = c.vte;
    const TerminalProfile p = makeProfile(info, "test", LocaleFacts{true, {}}, settings);
    EXPECT_TRUE(p.render.cursorShape);
    EXPECT_EQ(p.render.cursorShapeEnd, c.end);
  }
  // Without Se the entry cannot put a shape back, so none is chosen.
  EXPECT_FALSE(makeProfile(TermInfo::parse(compiledEntry()), "test", LocaleFacts{true, {}}).render.cursorShape);
}

TEST(TermInfo, RejectsWhatIsNoEntry) {
  EXPECT_FALSE(TermInfo::parse(""));
  EXPECT_FALSE(TermInfo::parse("not a terminfo entry at all"));
  std::string cut = compiledEntry();
  cut.resize(40);
  EXPECT_FALSE(TermInfo::parse(cut));
  EXPECT_FALSE(TermInfo::load("../../etc/passwd"));
  EXPECT_FALSE(TermInfo::load("no-such-terminal-type"));
}

TEST(TermInfo, ProfileOfTheSystemsXtermEntry) {
  const auto info = TermInfo::load("xterm-256color");
  if (!info) GTEST_SKIP() << "no xterm-256color entry on this machine";
  const TerminalProfile p = makeProfile(info, "xterm-256color", LocaleFacts{true, {}});
  EXPECT_TRUE(p.render.backgroundColorErase);
  EXPECT_TRUE(p.render.cursorShape);
  EXPECT_FALSE(p.keys.shiftedFunctionKeysFrom23);
  KeyDecoder d(p.keys);
  d.feed("\x1bOH\x1b[1;2P\x1b[23~", 0);  // Home, Shift+F1, F11 by the entry
  std::vector<Keystroke> out;
  d.take(out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], Keystroke::extended(71));
  EXPECT_EQ(out[1], Keystroke::extended(84));
  EXPECT_EQ(out[2], Keystroke::extended(133));
}

// Keypad-transmit mode and the cursor shape as each entry says; no shape where the entry cannot
// choose one. In the mode st sends Delete as the entry's ESC [ 3 ~ (outside it, ESC [ P: F1).
TEST(TermInfo, KeypadModeAndCursorShapeByTheEntry) {
  const struct {
    const char* term;
    const char* keypadOn;
    const char* keypadOff;
    bool shape;
  } entries[] = {
      {"xterm", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>", true},
      {"st", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>", true},
      {"rxvt-unicode", "\x1b=", "\x1b>", false},
  };
  int found = 0;
  for (const auto& e : entries) {
    SCOPED_TRACE(e.term);
    const auto info = TermInfo::load(e.term);
    if (!info) continue;
    ++found;
    const TerminalProfile p = makeProfile(info, e.term, LocaleFacts{true, {}});
    EXPECT_EQ(p.render.keypadOn, e.keypadOn);
    EXPECT_EQ(p.render.keypadOff, e.keypadOff);
    EXPECT_EQ(p.render.cursorShape, e.shape);
    EXPECT_EQ(p.render.cursorShapeEnd, e.shape ? "\x1b[2 q" : "");
    KeyDecoder d(p.keys);
    d.feed("\x1b[3~\x1b[2~", 0);
    std::vector<Keystroke> out;
    d.take(out);
    EXPECT_EQ(out, (std::vector<Keystroke>{Keystroke::extended(83), Keystroke::extended(82)}));
  }
  if (found == 0) GTEST_SKIP() << "none of the entries on this machine";
  // Ctrl+End and Ctrl+Home by the entry's own names (rxvt's differ from the common rule).
  if (const auto rxvt = TermInfo::load("rxvt-unicode")) {
    KeyDecoder d(makeProfile(rxvt, "rxvt-unicode", LocaleFacts{true, {}}).keys);
    d.feed("\x1b[8^\x1b[7^", 0);
    std::vector<Keystroke> out;
    d.take(out);
    EXPECT_EQ(out, (std::vector<Keystroke>{Keystroke::extended(117), Keystroke::extended(119)}));
  }
}

TEST(TermInfo, ProfileOfTheLinuxConsole) {
  const auto info = TermInfo::load("linux");
  if (!info) GTEST_SKIP() << "no linux entry on this machine";
  const TerminalProfile p = makeProfile(info, "linux", LocaleFacts{false, {}});
  EXPECT_TRUE(p.keys.shiftedFunctionKeysFrom23);
  EXPECT_FALSE(p.render.lineDrawingOn.empty());
  EXPECT_EQ(p.render.lineDrawing['q'] != 0, true);
  KeyDecoder d(p.keys);
  d.feed("\x1b[[A\x1b[23~", 0);  // F1, Shift+F1
  std::vector<Keystroke> out;
  d.take(out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], Keystroke::extended(59));
  EXPECT_EQ(out[1], Keystroke::extended(84));
}

// The PC's colours: exact where the terminal says it has direct colour, the nearest of 256 where
// it has 256, else its 16; the setting keeps the terminal's own palette whatever it has.
TEST(TermInfo, ColourModeFromTheEntryAndTheEnvironment) {
  const auto eight = TermInfo::parse(compiledEntry());  // colors#8
  ASSERT_TRUE(eight);
  std::string withTc = compiledEntry();
  const auto at = withTc.find(std::string("XT") + '\0');
  ASSERT_NE(at, std::string::npos);
  withTc.replace(at, 2, "Tc");
  const auto tc = TermInfo::parse(withTc);
  ASSERT_TRUE(tc);
  const auto xterm = TermInfo::load("xterm-256color");
  const LocaleFacts locale{true, {}};
  auto mode = [&](const std::optional<TermInfo>& info, ProfileSettings settings) {
    return makeProfile(info, "xterm", locale, settings).render.colours;
  };
  ProfileSettings truecolor;
  truecolor.colorTerm = "truecolor";
  ProfileSettings bits24;
  bits24.colorTerm = "24bit";
  ProfileSettings own = truecolor;
  own.terminalPalette = true;
  EXPECT_EQ(mode(eight, {}), ColourMode::ansi16);
  EXPECT_EQ(mode(std::nullopt, {}), ColourMode::ansi16);
  EXPECT_EQ(mode(tc, {}), ColourMode::direct);
  EXPECT_EQ(mode(eight, truecolor), ColourMode::direct);
  EXPECT_EQ(mode(std::nullopt, bits24), ColourMode::direct);
  EXPECT_EQ(mode(tc, own), ColourMode::ansi16);
  // In a pane of tmux the colours are exact whatever its TERM says, unless the user keeps the 16.
  ProfileSettings inTmux;
  inTmux.insideTmux = true;
  EXPECT_EQ(mode(eight, inTmux), ColourMode::direct);
  inTmux.terminalPalette = true;
  EXPECT_EQ(mode(eight, inTmux), ColourMode::ansi16);
  // The window program's 16 colours are the PC's own: no direct or 256-colour values there.
  ProfileSettings inWindow = truecolor;
  inWindow.window = true;
  EXPECT_EQ(mode(tc, inWindow), ColourMode::ansi16);
  if (xterm) {
    EXPECT_EQ(mode(xterm, {}), ColourMode::palette256);
    ProfileSettings ownOnly;
    ownOnly.terminalPalette = true;
    EXPECT_EQ(mode(xterm, ownOnly), ColourMode::ansi16);
  }
}

TEST(TermInfo, ModesAndWindowByTerminal) {
  const auto info = TermInfo::parse(compiledEntry());
  ProfileSettings window;
  window.window = true;
  const TerminalProfile xterm = makeProfile(info, "xterm", LocaleFacts{true, {}}, window);
  EXPECT_TRUE(xterm.render.metaSendsEscape);
  EXPECT_FALSE(xterm.render.linuxConsoleBell);
  EXPECT_TRUE(xterm.render.windowBorder);
  EXPECT_EQ(xterm.render.glyphFallback, (std::array<char32_t, 256>{}));
  const TerminalProfile console = makeProfile(info, "linux", LocaleFacts{true, {}});
  EXPECT_FALSE(console.render.metaSendsEscape);
  EXPECT_TRUE(console.render.linuxConsoleBell);
  EXPECT_FALSE(console.render.windowBorder);
  EXPECT_EQ(console.render.glyphFallback[178], U'\u2592');  // the font taken lacks the dark shade
}

// Every glyph the font lacks gets the console's own fallback: the line-drawing shape where the
// font has it, else the ASCII look-alike; a glyph the font has stays.
TEST(ConsoleFont, FallbacksForTheGlyphsTheFontLacks) {
  std::vector<char32_t> full;
  for (int code = 0; code < 256; ++code) full.push_back(cp437ToUnicode(static_cast<std::uint8_t>(code)));
  EXPECT_EQ(consoleGlyphFallbacks(full), (std::array<char32_t, 256>{}));

  // A font of ASCII and single lines only.
  std::vector<char32_t> small;
  for (char32_t c = 32; c < 127; ++c) small.push_back(c);
  for (char32_t c : {U'\u2500', U'\u2502', U'\u250C', U'\u2510', U'\u2514', U'\u2518', U'\u251C',
                     U'\u2524', U'\u252C', U'\u2534', U'\u253C', U'\u2592'})
    small.push_back(c);
  const auto f = consoleGlyphFallbacks(small);
  const struct {
    int code;
    char32_t shown;
  } cases[] = {{205, U'\u2500'}, {186, U'\u2502'}, {201, U'\u250C'}, {188, U'\u2518'},
               {206, U'\u253C'}, {179, 0},         {196, 0},         {176, U'\u2592'},
               {178, U'\u2592'}, {177, 0},         {219, U'#'},      {130, U'e'},
               {'A', 0},          {32, 0},          {0, 0},           {255, 0}};
  for (const auto& c : cases) EXPECT_EQ(f[static_cast<std::size_t>(c.code)], c.shown) << c.code;

  // Unknown font: every glyph drawn is one the usual console fonts have.
  const auto usual = consoleGlyphFallbacks(std::nullopt);
  for (int code : {179, 186, 196, 205, 201, 187, 200, 188, 176, 177, 219}) EXPECT_EQ(usual[static_cast<std::size_t>(code)], 0u) << code;
  for (int code : {178, 220, 223}) EXPECT_NE(usual[static_cast<std::size_t>(code)], 0u) << code;
}

}  // namespace
}  // namespace talvero::tty
