// The window run whole, in SDL's dummy video driver: key events pushed as SDL would deliver them
// reach the child as bytes, and a beep comes out of SDL's disk audio driver as the PC's tone.
#include "window/window_app.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace talvero::window {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool waitForFile(const std::string& path, int ms) {
  struct stat st{};
  for (int waited = 0; waited < ms; waited += 10) {
    if (::stat(path.c_str(), &st) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Runs the window on `command` with SDL's dummy video driver (and the given audio driver);
// `during` runs on a thread of its own meanwhile (`ended`, where given, is set once the window
// has ended). The child's exit status.
int runWindow(const std::vector<std::string>& command, const std::function<void()>& during,
              const char* audioDriver = "dummy", std::atomic<bool>* ended = nullptr) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_setenv("SDL_AUDIODRIVER", audioDriver, 1);
  EXPECT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  int status = -1;
  {
    WindowOptions options;
    options.command = command;
    WindowApp app(options, PcFont{});
    std::thread side(during);
    status = app.run();
    if (ended) *ended = true;
    side.join();
  }
  SDL_Quit();
  return status;
}

SDL_Event keyDown(SDL_Keycode key, Uint16 mod) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  return e;
}

TEST(WindowApp, KeyEventsReachTheChildAsTheBytesOfTheirKeys) {
  const struct {
    std::vector<SDL_Event> events;
    std::string bytes;
  } cases[] = {
      {{keyDown(SDLK_F1, KMOD_NONE)}, "\x1bOP"},
      {{keyDown(SDLK_F10, KMOD_LSHIFT)}, "\x1b[21;2~"},
      {{keyDown(SDLK_F5, KMOD_LCTRL)}, "\x1b[15;5~"},
      {{keyDown(SDLK_LEFT, KMOD_NONE)}, "\x1b[D"},
      {{keyDown(SDLK_a, KMOD_NONE), text("a")}, "a"},
      {{keyDown(SDLK_a, KMOD_LSHIFT), text("A")}, "A"},
      {{text("\xc3\xa9")}, "\xc3\xa9"},  // composed text, without a key press of its own
      {{keyDown(SDLK_x, KMOD_LALT), text("x")}, "\x1bx"},  // the press's text is in its bytes
      {{keyDown(SDLK_c, KMOD_LCTRL)}, "\x03"},
      {{keyDown(SDLK_PAUSE, KMOD_RCTRL)}, "\x03"},
      {{keyDown(SDLK_RETURN, KMOD_LALT), keyDown(SDLK_RETURN, KMOD_LALT)}, ""},  // full screen and back
      {{keyDown(SDLK_RETURN, KMOD_NONE), text("\r")}, "\r"},
      {{keyDown(SDLK_BACKSPACE, KMOD_NONE)}, "\x7f"},
  };
  std::string expected;
  for (const auto& c : cases) expected += c.bytes;

  testing::TempFolder folder;
  const std::string ready = (folder.path() / "ready").string();
  const std::string out = (folder.path() / "out").string();
  const std::string script = "stty raw -echo && : >'" + ready + "' && exec dd bs=1 status=none count=" +
                             std::to_string(expected.size()) + " >'" + out + "'";
  const int status = runWindow({"/bin/sh", "-c", script}, [&] {
    ASSERT_TRUE(waitForFile(ready, 10000));
    for (const auto& c : cases) {
      for (SDL_Event e : c.events) SDL_PushEvent(&e);
    }
    // Should bytes go missing, the child would wait for ever: close the window then.
    for (int waited = 0; waited < 10000 && readFile(out).size() < expected.size(); waited += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (readFile(out).size() < expected.size()) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(readFile(out), expected);
}

TEST(WindowApp, ClosingTheWindowHangsUpTheChild) {
  testing::TempFolder folder;
  const std::string ready = (folder.path() / "ready").string();
  const std::string hup = (folder.path() / "hup").string();
  const std::string script = "trap \": >'" + hup + "'; exit 3\" HUP; : >'" + ready +
                             "'; while :; do sleep 0.05; done";
  const int status = runWindow({"/bin/sh", "-c", script}, [&] {
    ASSERT_TRUE(waitForFile(ready, 10000));
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  });
  EXPECT_EQ(status, 3);
  EXPECT_TRUE(waitForFile(hup, 1));
}

// A child that takes no keys (busy, or stopped) while it asks the terminal for answers: the
// answers and the keys wait for it, and the window still closes at once.
TEST(WindowApp, AChildThatTakesNoInputNeverHoldsUpTheWindow) {
  testing::TempFolder folder;
  const std::string ready = (folder.path() / "ready").string();
  // 4000 questions for the cursor's place: far more answers than a terminal's input holds.
  const std::string script = "stty raw -echo; i=0; while [ $i -lt 4000 ]; do printf '\\033[6n'; "
                             "i=$((i+1)); done; : >'" + ready + "'; exec sleep 600";
  std::atomic<bool> ended{false};
  const int status = runWindow({"/bin/sh", "-c", script}, [&] {
    ASSERT_TRUE(waitForFile(ready, 10000));
    for (int i = 0; i < 2000; ++i) {
      SDL_Event e = text("abcdefgh");
      SDL_PushEvent(&e);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    for (int waited = 0; waited < 5000 && !ended; waited += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {  // nothing can free a window stuck in its write: end the test here
      std::fputs("the window did not close while its child took no input\n", stderr);
      std::_Exit(1);
    }
  }, "dummy", &ended);
  EXPECT_EQ(status, 128 + SIGHUP);
}

// A child that lets go of its terminal and lives on: the window, with nothing more to show,
// ends as on closing (the child hung up) rather than waiting for it.
TEST(WindowApp, AChildThatLetsGoOfItsTerminalIsHungUp) {
  std::atomic<bool> ended{false};
  const int status = runWindow({"/bin/sh", "-c", "exec </dev/null >/dev/null 2>&1; exec sleep 600"}, [&] {
    for (int waited = 0; waited < 10000 && !ended; waited += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {  // the window waits for the child: end the test here
      std::fputs("the window waits for a child that let go of its terminal\n", stderr);
      std::_Exit(1);
    }
  }, "dummy", &ended);
  EXPECT_EQ(status, 128 + SIGHUP);
}

// The tone in a file of signed 16-bit samples at kSampleRate: its length from its first to its
// last sample that is not silent, and its frequency from its zero crossings.
struct Tone {
  double seconds = 0;
  double hertz = 0;
};

Tone measure(const std::string& raw) {
  std::vector<std::int16_t> s(raw.size() / 2);
  std::memcpy(s.data(), raw.data(), s.size() * 2);
  std::size_t first = s.size(), last = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != 0) {
      first = std::min(first, i);
      last = i;
    }
  }
  Tone t;
  if (first > last) return t;
  t.seconds = static_cast<double>(last - first + 1) / kSampleRate;
  std::vector<std::size_t> crossings;
  for (std::size_t i = first + 1; i <= last; ++i) {
    if ((s[i - 1] < 0) != (s[i] < 0)) crossings.push_back(i);
  }
  if (crossings.size() >= 3) {
    const double span = static_cast<double>(crossings.back() - crossings.front()) / kSampleRate;
    t.hertz = static_cast<double>(crossings.size() - 1) / 2.0 / span;
  }
  return t;
}

// One beep is 0.22 s of 800 Hz; a beep that comes while one sounds follows it.
TEST(WindowApp, ABeepIsThePcsToneThroughSdlAudio) {
  const struct {
    const char* bells;
    double seconds;
  } cases[] = {{"\\a", 0.22}, {"\\a\\a", 0.44}};
  for (const auto& c : cases) {
    testing::TempFolder folder;
    const std::string raw = (folder.path() / "audio.raw").string();
    SDL_setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    const int status = runWindow({"/bin/sh", "-c", std::string("printf '") + c.bells + "'; sleep 0.8"},
                                 [] {}, "disk");
    EXPECT_EQ(status, 0);
    const Tone tone = measure(readFile(raw));
    EXPECT_NEAR(tone.seconds, c.seconds, 0.010) << c.bells;
    EXPECT_NEAR(tone.hertz, 800.0, 8.0) << c.bells;
  }
}

// A flood of bells sounds for a few beeps, not for hours: beeps beyond those that may wait add
// nothing, and once the sound has ended a beep is taken again.
TEST(WindowApp, AFloodOfBeepsSoundsOnlyTheFewThatMayWait) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  {
    Beeper beeper;
    for (int i = 0; i <= kMostBeepsWaiting; ++i) beeper.beep(0);  // one sounds, the rest wait
    ASSERT_TRUE(beeper.deadline());
    const std::int64_t few = *beeper.deadline();
    for (int i = 0; i < 1000; ++i) beeper.beep(0);
    EXPECT_EQ(*beeper.deadline(), few);
    beeper.beep((kMostBeepsWaiting + 1) * kBeepMs);
    EXPECT_EQ(*beeper.deadline(), few + kBeepMs);
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
}  // namespace talvero::window
