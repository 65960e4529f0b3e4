// The real terminal class in a child process on a pseudo-terminal: raw mode and its restoring on
// every way out, keys as they arrive, drawing through a resize.
#include "console/tty/tty_terminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include "console/tty/found_state.h"
#include "console/tty/palette_probe.h"
#include "tests/tty/pty_child.h"
#if TALVERO_HAVE_VTERM
#include "tests/tty/screen_compare.h"
#include "tests/tty/vterm_screen.h"
#endif

namespace talvero {
namespace {

using tty::PtyChild;
using tty::sameSettings;

ScreenImage textScreen(const std::string& text, int border = 0) {
  ScreenImage image;
  for (auto& c : image.cells) c = Cell{32, 0x17};
  for (std::size_t i = 0; i < text.size(); ++i) image.at(3, 5 + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(text[i]), 0x1E};
  image.border = border;
  return image;
}

void reportLine(int fd, const std::string& s) {
  const std::string line = s + "\n";
  [[maybe_unused]] auto n = ::write(fd, line.data(), line.size());
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// The program's keys until the test types q (about three seconds at most).
void untilQ(TtyTerminal& t) {
  for (int i = 0; i < 300; ++i) {
    std::vector<Keystroke> keys;
    t.pollKeys(keys);
    if (!keys.empty() && keys.back().code == 'q') return;
    t.waitForInput(10);
  }
}

TEST(TtyTerminal, NormalEndLeavesThePictureAndRestoresTheSettings) {
  const ScreenImage image = [] {
    ScreenImage i = textScreen("GOODBYE");
    i.cursorVisible = true;
    i.cursorRow = 4;
    i.cursorColumn = 1;
    return i;
  }();
  PtyChild child(80, 25, [&](int) {
    TtyTerminal t;
    t.present(textScreen("HELLO"));
    t.programEnded(image);
    return 0;
  });
  const int status = child.finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(sameSettings(child.settingsNow(), child.settingsBefore()));
  EXPECT_FALSE(contains(child.output(), "\x1b[?1049h"));  // no second screen
#if TALVERO_HAVE_VTERM
  tty::VtermScreen vt(80, 25);
  vt.feed(child.output());
  EXPECT_EQ(tty::differences(vt, image), "");
#endif
}

TEST(TtyTerminal, RawModeWhileRunningAndKeysAsTyped) {
  PtyChild child(80, 25, [](int report) {
    TtyTerminal t;
    t.present(textScreen("READY"));
    std::vector<Keystroke> keys;
    std::string seen;
    for (int rounds = 0; rounds < 2000; ++rounds) {
      t.keyboardRead();
      keys.clear();
      t.pollKeys(keys);
      bool quit = false;
      for (const auto& k : keys) {
        seen += k.ctrlBreak ? "break " : k.code ? std::to_string(k.code) + " " : "0;" + std::to_string(k.scan) + " ";
        quit = quit || k.code == 'q';
      }
      if (quit) break;
      t.waitForInput(1000);
    }
    reportLine(report, seen);
    t.programEnded(textScreen("DONE"));
    return 0;
  });
  ASSERT_TRUE(child.readUntil([](const std::string& o) { return contains(o, "READY"); }));
  const termios raw = child.settingsNow();
  EXPECT_FALSE(raw.c_lflag & ECHO);
  EXPECT_FALSE(raw.c_lflag & ICANON);
  EXPECT_FALSE(raw.c_iflag & ICRNL);
  EXPECT_FALSE(raw.c_iflag & IXON);
  EXPECT_EQ(raw.c_cc[VINTR], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
  child.type("a\x1b[A\x1bOP\x03\xc3\xa9\r");
  child.type("\x1b[1;");  // a sequence in two writes
  child.type("5P");
  child.type("\x1b");  // a lone Esc
  tty::sleepMs(100);
  child.type("q");
  const int status = child.finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(child.report(), "97 0;72 0;59 break 130 13 0;94 27 113 \n");
  EXPECT_TRUE(sameSettings(child.settingsNow(), child.settingsBefore()));
}

// Every signal whose default ends a program, a crash's too, ends it with the terminal as found.
TEST(TtyTerminal, TerminationSignalsRestoreTheSettings) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                  SIGIO, SIGPWR, SIGSTKFLT, SIGTRAP, SIGSYS, SIGXCPU, SIGSEGV, SIGABRT, SIGBUS,
                  SIGFPE, SIGILL}) {
    SCOPED_TRACE(strsignal(sig));
    PtyChild child(80, 25, [](int) {
      TtyTerminal t;
      t.present(textScreen("WAITING"));
      while (true) {
        std::vector<Keystroke> keys;
        t.pollKeys(keys);
        t.waitForInput(1000);
      }
      return 0;
    });
    ASSERT_TRUE(child.readUntil([](const std::string& o) { return contains(o, "WAITING"); }));
    // The terminal answers the program's questions, as a real one does: the program need not
    // wait for the answers on its way out.
    child.type("\x1b[?62c");
    ::kill(child.pid(), sig);
    const int status = child.finish();
    // Built with the address sanitizer, a crash ends by its report instead.
    const bool sanitized = (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE) && WIFEXITED(status) &&
                           WEXITSTATUS(status) != 0;
    if (!sanitized) {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), sig);
    }
    EXPECT_TRUE(sameSettings(child.settingsNow(), child.settingsBefore()));
    EXPECT_TRUE(contains(child.output(), "\x1b[0m\x1b[?7h"));
  }
}

// A write to a closed pipe or beyond the file-size limit fails as a write the program checks:
// neither signal ends it.
TEST(TtyTerminal, BrokenPipesAndTheFileSizeLimitEndNoProgram) {
  PtyChild child(80, 25, [](int report) {
    TtyTerminal t;
    t.present(textScreen("WAITING"));
    ::raise(SIGPIPE);
    ::raise(SIGXFSZ);
    reportLine(report, "still running");
    t.programEnded(textScreen("DONE"));
    return 0;
  });
  const int status = child.finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(child.report(), "still running\n");
  EXPECT_TRUE(sameSettings(child.settingsNow(), child.settingsBefore()));
}

// The modes a program sets for its run (Esc for Meta in xterm, the Linux console's bell of
// 800 Hz for 0.22 s) are put back on every way out: its end, a signal, a crash.
enum Way { normal, terminated, crashed };

// Ends the program the way given: its end, a crash, or waiting for keys until SIGTERM comes.
int endBy(TtyTerminal& t, Way way) {
  if (way == crashed) std::abort();
  if (way == terminated) {
    while (true) {
      std::vector<Keystroke> keys;
      t.pollKeys(keys);
      t.waitForInput(1000);
    }
  }
  t.programEnded(textScreen("DONE"));
  return 0;
}

TEST(TtyTerminal, ModesOfTheRunArePutBackOnEveryWayOut) {
  const struct {
    const char* term;
    const char* set;
    const char* putBack;
  } terminals[] = {
      {"xterm-256color", "\x1b[?1036s\x1b[?1039s\x1b[?1036h\x1b[?1039h",
       "\x1b[?1036l\x1b[?1039l\x1b[?1036r\x1b[?1039r"},
      // Keypad-transmit mode, and the entry's own cursor shape at the end.
      {"xterm-256color", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>\x1b[2 q\x1b[?25h"},
      {"linux", "\x1b[10;800]\x1b[11;220]", "\x1b[10]\x1b[11]"},
  };
  for (const auto& terminal : terminals) {
    for (Way way : {normal, terminated, crashed}) {
      SCOPED_TRACE(std::string(terminal.term) + " way " + std::to_string(static_cast<int>(way)));
      const std::string term = terminal.term;
      PtyChild child(80, 25, [&](int) {
        ::setenv("TERM", term.c_str(), 1);
        TtyTerminal t;
        t.present(textScreen("RUNNING"));
        return endBy(t, way);
      });
      ASSERT_TRUE(child.readUntil([](const std::string& o) { return contains(o, "RUNNING"); }));
      if (way == terminated) ::kill(child.pid(), SIGTERM);
      child.finish();
      const std::string& out = child.output();
      const auto set = out.find(terminal.set);
      ASSERT_NE(set, std::string::npos);
      EXPECT_NE(out.find(terminal.putBack, set), std::string::npos);
      EXPECT_TRUE(sameSettings(child.settingsNow(), child.settingsBefore()));
    }
  }
}

// The first frame goes out before any question about the palette; a terminal that tells its 16
// colours gets the PC's, asked again, and its own back on every way out. Where the second answers
// tell the PC's colours the screen goes by the terminal's 16 from then on; where they do not (the
// terminal ignored the set), its colours go back at once and the screen goes by exact values
// where the terminal says it shows them, else by the nearest of 256. A terminal that says it shows
// exact values at the start keeps its palette; one that tells nothing, or a setting that keeps
// the terminal's palette, changes nothing.
TEST(TtyTerminal, PcPaletteWhereTheTerminalTellsItsColoursAndTakesThem) {
  const std::string questions = tty::PaletteProbe::questions();
  const std::string pcPalette = tty::PaletteProbe::pcPaletteBytes();
  std::string answers;
  std::string asFound;
  std::string pcAnswers;
  for (int i = 0; i < 16; ++i) {
    const std::string spec = "rgb:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "/cdcd/0000";
    answers += "\x1b]4;" + std::to_string(i) + ";" + spec + "\a";
    asFound += "\x1b]4;" + std::to_string(i) + ";" + spec + "\x1b\\";
  }
  // What a terminal that took the set tells: the PC's colours, in four hex digits a field.
  for (std::size_t at = 0; (at = pcPalette.find("\x1b]4;", at)) != std::string::npos; at += 4) {
    const std::size_t spec = pcPalette.find("rgb:", at);
    const std::string two = pcPalette.substr(spec + 4, 8);  // "rr/gg/bb"
    const std::string wide = two.substr(0, 2) + two.substr(0, 2) + "/" + two.substr(3, 2) + two.substr(3, 2) +
                             "/" + two.substr(6, 2) + two.substr(6, 2);
    pcAnswers += pcPalette.substr(at, spec - at) + "rgb:" + wide + "\x1b\\";
  }
  answers += "\x1b[?62c";
  pcAnswers += "\x1b[?62c";
  enum Check { none, takes, ignores };
  const struct {
    const char* name;
    Way way;
    bool answer;
    Check check;
    const char* firstAnswers;  // told before the palette's answers
    const char* paletteSetting;
    const char* colours;       // the codes of the screen after the answers ("": the terminal's 16)
  } cases[] = {
      {"answered, normal end", normal, true, takes, "", "", ""},
      {"answered, terminated", terminated, true, takes, "", "", ""},
      {"answered, crashed", crashed, true, takes, "", "", ""},
      {"the set ignored", normal, true, ignores, "", "", "48;5;"},
      {"the set ignored, direct colour by name", normal, true, ignores, "\x1bP>|Konsole 22.12.3\x1b\\", "", "48;2;"},
      {"direct colour told", normal, true, none, "\x1bP1$r0;38:2::1:2:3m\x1b\\", "", "48;2;"},
      {"unanswered", normal, false, none, "", "", nullptr},
      {"the terminal's own palette", normal, true, none, "", "terminal", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyChild child(80, 25, [&](int) {
      ::setenv("TERM", "xterm-256color", 1);
      ::unsetenv("COLORTERM");
      if (*c.paletteSetting) ::setenv("TALVERO_PALETTE", c.paletteSetting, 1);
      TtyTerminal t;
      t.present(textScreen("RUNNING"));
      untilQ(t);  // until the test has answered, or would have
      t.present(textScreen("SHOWN"));
      return endBy(t, c.way);
    });
    child.answerAttributes(false);  // the test answers
    ASSERT_TRUE(child.readUntil([](const std::string& o) { return contains(o, "RUNNING"); }));
    const bool asks = !*c.paletteSetting;
    if (asks) {
      ASSERT_TRUE(child.readUntil([&](const std::string& o) { return contains(o, questions); }));
      EXPECT_LT(child.output().find("RUNNING"), child.output().find(questions)) << "the frame first";
    }
    if (c.answer) child.type(c.firstAnswers + answers);
    if (c.check != none) {
      ASSERT_TRUE(child.readUntil([&](const std::string& o) { return contains(o, pcPalette + questions); }));
      child.type(c.check == takes ? pcAnswers : answers);
    }
    child.type("q");
    ASSERT_TRUE(child.readUntil([](const std::string& o) { return contains(o, "SHOWN"); }));
    if (c.way == terminated) ::kill(child.pid(), SIGTERM);
    child.finish();
    const std::string& out = child.output();
    EXPECT_EQ(contains(out, questions), asks);
    const auto pc = out.find(pcPalette);
    EXPECT_EQ(pc != std::string::npos, c.check != none);
    if (c.check != none) {
      EXPECT_NE(out.find(asFound, pc), std::string::npos) << "the colours as found back";
    } else {
      EXPECT_FALSE(contains(out, "\x1b]4;0;rgb"));
    }
    const auto shown = out.rfind("SHOWN");
    const auto frame = out.rfind("\x1b[2J", shown);
    if (c.colours != nullptr && *c.colours) {
      EXPECT_NE(out.find(c.colours, frame), std::string::npos) << "the screen goes by " << c.colours;
    } else if (c.colours != nullptr) {
      EXPECT_NE(out.find("44m", pc), std::string::npos);
      EXPECT_EQ(out.find("48;5;", pc), std::string::npos) << "no 256-colour codes after the palette";
    }
    EXPECT_TRUE(sameSettings(child.settingsNow(), child.settingsBefore()));
  }
}

// A program left at once waits for the answers to its questions, however slowly they come (a
// slow link), so that none reaches the next program as typed text; but not for ever.
TEST(TtyTerminal, AnswersThatComeLateAreTakenBeforeTheEnd) {
  std::string answers = "\x1bP1$r2 q\x1b\\\x1b[?1036;2$y\x1b[?1039;1$y";
  for (int i = 0; i < 16; ++i) answers += "\x1b]4;" + std::to_string(i) + ";rgb:0000/cdcd/0000\a";
  answers += "\x1b[?62c";
  for (const bool answered : {true, false}) {
    SCOPED_TRACE(answered ? "answered late" : "unanswered");
    PtyChild child(80, 25, [&](int) {
      ::setenv("TERM", "xterm-256color", 1);
      ::unsetenv("COLORTERM");
      TtyTerminal t;
      t.programEnded(textScreen("LEFT AT ONCE"));
      return 0;
    });
    child.answerAttributes(false);  // the test answers
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(child.readUntil([](const std::string& o) { return contains(o, "\x1b[c"); }));
    if (answered) {
      tty::sleepMs(400);
      child.type(answers);
    }
    ASSERT_EQ(child.finish(), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(child.unread(), "");
    EXPECT_LT(took, std::chrono::seconds(4)) << "the wait is bounded";
    const std::string& out = child.output();
    if (answered) {
      // The modes set back as told, not restored, and the cursor shape as told.
      const auto end = out.rfind("\x1b[0m\x1b[?7h\x1b[?1036l\x1b[?1039h");
      ASSERT_NE(end, std::string::npos);
      EXPECT_EQ(out.find("\x1b[?1036r", end), std::string::npos);
      EXPECT_NE(out.find("\x1b[2 q\x1b[?25h", end), std::string::npos);
    }
  }
}

// Given a pipe for it, the program tells the shell what puts the terminal's own state back each
// time that changes, every record whole and a note, and the variable is not passed on.
TEST(TtyTerminal, TheShellIsToldWhatPutsTheTerminalsOwnStateBack) {
  std::string answers = "\x1bP1$r2 q\x1b\\\x1b[?1036;2$y\x1b[?1039;2$y";
  for (int i = 0; i < 16; ++i) answers += "\x1b]4;" + std::to_string(i) + ";rgb:0000/cdcd/0000\a";
  answers += "\x1b[?62c";
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  PtyChild child(80, 25, [&](int) {
    ::close(ends[0]);
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("COLORTERM");
    ::setenv("TALVERO_TERMINAL_NOTE", std::to_string(ends[1]).c_str(), 1);
    TtyTerminal t;
    t.present(textScreen("RUNNING"));
    untilQ(t);
    t.programEnded(textScreen("DONE"));
    return std::getenv("TALVERO_TERMINAL_NOTE") == nullptr ? 0 : 1;  // not passed on
  });
  child.answerAttributes(false);  // the test answers
  ::close(ends[1]);
  ASSERT_TRUE(child.readUntil([](const std::string& o) { return contains(o, "\x1b[c"); }));
  child.type(answers);
  ASSERT_TRUE(child.readUntil([](const std::string& o) { return contains(o, tty::PaletteProbe::pcPaletteBytes()); }));
  child.type(answers.substr(answers.find("\x1b]4;0;")));  // asked again: the set ignored
  child.type("q");
  ASSERT_EQ(child.finish(), 0);
  std::string notes;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(ends[0], buffer, sizeof buffer)) > 0) notes.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  ASSERT_FALSE(notes.empty());
  ASSERT_EQ(notes.back(), '\0');
  std::vector<std::string> records;
  for (std::size_t at = 0, end; (end = notes.find('\0', at)) != std::string::npos; at = end + 1) {
    records.push_back(notes.substr(at, end - at));
  }
  for (const std::string& r : records) EXPECT_TRUE(tty::isTerminalNote(r)) << r;
  EXPECT_EQ(records.back().rfind("\x1b]4;0;rgb:0000/cdcd/0000\x1b\\", 0), 0u) << "the colours as found first";
  EXPECT_NE(records.back().find("\x1b]4;15;rgb:0000/cdcd/0000\x1b\\\x1b[2 q\x1b[?1036l\x1b[?1039l"),
            std::string::npos);
}

TEST(TtyTerminal, CrashesRestoreTheSettings) {
  enum Crash { segv, abortCall, uncaught, fpe };
  for (Crash crash : {segv, abortCall, uncaught, fpe}) {
    SCOPED_TRACE(static_cast<int>(crash));
    PtyChild child(80, 25, [crash](int) {
      TtyTerminal t;
      t.present(textScreen("CRASHING"));
      switch (crash) {
        case segv: std::raise(SIGSEGV); break;
        case abortCall: std::abort();
        case uncaught: std::terminate();
        case fpe: std::raise(SIGFPE); break;
      }
      return 0;
    });
    const int status = child.finish();
    // Killed by the signal; under the sanitizers their own report ends the process instead.
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0));
    EXPECT_TRUE(sameSettings(child.settingsNow(), child.settingsBefore()));
    EXPECT_TRUE(contains(child.output(), "\x18\x1b[0m\x1b[?7h"));
  }
}

TEST(TtyTerminal, ResizeWhileDrawingEndsWithTheWholeScreenCentred) {
  const ScreenImage last = [] {
    ScreenImage i = textScreen("FINAL PICTURE", 3);
    i.cursorVisible = true;
    i.cursorRow = 25;
    i.cursorColumn = 80;
    return i;
  }();
  PtyChild child(80, 25, [&](int) {
    TtyTerminal t;
    t.present(textScreen("DRAWING"));
    for (int frame = 0; frame < 100000; ++frame) {
      ScreenImage image = textScreen("DRAWING", frame % 16);
      for (int r = 5; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
          image.at(r, c) = Cell{static_cast<std::uint8_t>(176 + (r + c + frame) % 48),
                                static_cast<std::uint8_t>((r * 7 + c + frame) & 0x7F)};
        }
      }
      t.present(image);
      std::vector<Keystroke> keys;
      t.pollKeys(keys);
      if (!keys.empty()) break;
    }
    t.programEnded(last);
    return 0;
  });
  ASSERT_TRUE(child.readUntil([](const std::string& o) { return contains(o, "DRAWING"); }));
  tty::sleepMs(30);
  child.resize(101, 31);
  tty::sleepMs(30);
  child.resize(60, 20);  // too small for a moment
  tty::sleepMs(30);
  child.resize(101, 31);
  tty::sleepMs(30);
  child.type("x");
  const int status = child.finish(10000);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(sameSettings(child.settingsNow(), child.settingsBefore()));
#if TALVERO_HAVE_VTERM
  // The last full redraw starts with clearing the whole terminal at its new size.
  const std::string& out = child.output();
  const auto redraw = out.rfind("\x1b[2J");
  ASSERT_NE(redraw, std::string::npos);
  tty::VtermScreen vt(101, 31);
  vt.feed(out.substr(out.rfind("\x1b[0m", redraw)));
  // Every cell as the model; the program's end puts the cursor at the terminal's own left edge
  // of its row (row 3 + 25, column 1), not at the screen's column 1 right of the margin.
  EXPECT_EQ(tty::differences(vt, last), "cursor at 28,1\n");
#endif
}

#if TALVERO_HAVE_VTERM
// Ended while the terminal is too small: what the command interpreter writes next starts on a
// line of its own below the message, not over it.
TEST(TtyTerminal, EndOnATerminalTooSmallLeavesTheCursorBelowTheMessage) {
  PtyChild child(40, 12, [](int) {
    TtyTerminal t;
    t.present(textScreen("HELLO"));
    ScreenImage last = textScreen("BYE");
    last.cursorVisible = true;
    t.programEnded(last);
    return 0;
  });
  const int status = child.finish();
  ASSERT_TRUE(WIFEXITED(status));
  tty::VtermScreen vt(40, 12);
  vt.feed(child.output());
  auto rowText = [&vt](int row) {
    std::string text;
    for (int c = 1; c <= vt.columns(); ++c) {
      const char32_t ch = vt.cell(row, c).character;
      text += ch == 0 ? ' ' : static_cast<char>(ch);
    }
    return text;
  };
  int lastMessageRow = 0;
  for (int r = 1; r <= vt.rows(); ++r) {
    if (rowText(r).find_first_not_of(' ') != std::string::npos) lastMessageRow = r;
  }
  ASSERT_GT(lastMessageRow, 0);
  EXPECT_NE(rowText(lastMessageRow).find("now)."), std::string::npos);
  EXPECT_GT(vt.cursorRow(), lastMessageRow);
  EXPECT_EQ(vt.cursorColumn(), 1);
  EXPECT_TRUE(vt.cursorVisible());
}
#endif

// While the terminal is too small the message shows and typed keys are dropped, not kept for
// later; at 80 x 24 the screen shows and keys arrive again.
TEST(TtyTerminal, KeysTypedWhileTheMessageShowsAreDropped) {
  PtyChild child(70, 20, [](int report) {
    TtyTerminal t;
    t.present(textScreen("MENU"));
    std::string seen;
    for (int rounds = 0; rounds < 2000; ++rounds) {
      std::vector<Keystroke> keys;
      t.keyboardRead();
      t.pollKeys(keys);
      bool quit = false;
      for (const auto& k : keys) {
        seen += std::to_string(k.code) + " ";
        quit = quit || k.code == 'q';
      }
      if (quit) break;
      t.present(textScreen("MENU"));
      t.waitForInput(1000);
    }
    reportLine(report, seen);
    t.programEnded(textScreen("MENU"));
    return 0;
  });
  ASSERT_TRUE(child.readUntil([](const std::string& o) { return contains(o, "(it is 70 x 20 now)."); }));
  child.type("r2\r");
  tty::sleepMs(150);
  child.resize(80, 24);
  ASSERT_TRUE(child.readUntil([](const std::string& o) { return contains(o, "MENU"); }));
  child.type("aq");
  const int status = child.finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(child.report(), "97 113 \n");
}

TEST(TtyTerminal, RefusesWhatIsNoTerminal) {
  PtyChild child(80, 25, [](int report) {
    const int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 0);
    try {
      TtyTerminal t;
    } catch (const std::runtime_error& e) {
      reportLine(report, e.what());
      return 7;
    }
    return 0;
  });
  const int status = child.finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_TRUE(contains(child.report(), "must be a terminal"));
  EXPECT_EQ(child.output(), "");
}

}  // namespace
}  // namespace talvero
