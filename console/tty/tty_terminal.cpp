#include "console/tty/tty_terminal.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "base/unique_fd.h"
#include "console/tty/found_state.h"
#include "console/tty/host_clock.h"
#include "console/tty/key_decoder.h"
#include "console/tty/locale_probe.h"
#include "console/tty/palette_probe.h"
#include "console/tty/renderer.h"
#include "console/tty/terminal_caps.h"
#include "console/tty/terminal_session.h"
#include "console/tty/terminfo.h"

namespace talvero {

using namespace talvero::tty;

namespace {

constexpr int kIn = 0;
constexpr int kOut = 1;
// A program that ends before the answers to its questions have come waits for them, so that they
// never arrive after it as another program's typed text, but at most this long after its last
// question (a slow link takes a few hundred milliseconds).
constexpr std::int64_t kAnswerWaitMs = 2000;
constexpr std::string_view kDeviceAttributes = "\x1b[c";

std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TerminalProfile detectProfile() {
  const char* term = std::getenv("TERM");
  const std::string name = term ? term : "";
  return makeProfile(TermInfo::load(name), name, probeLocale(), settingsFromEnvironment(name, kOut));
}

void requireTerminal() {
  if (!::isatty(kIn) || !::isatty(kOut)) {
    throw std::runtime_error(
        "standard input and standard output must be a terminal (this program draws a full "
        "screen and reads keys from it)");
  }
}

}  // namespace

struct TtyTerminal::State {
  explicit State(TerminalProfile p)
      : profile(std::move(p)),
        renderer(profile.render),
        decoder(profile.keys),
        clock(HostClock::defaultOffsetFile()),
        session(kIn, kOut) {}

  TerminalProfile profile;
  Renderer renderer;
  KeyDecoder decoder;
  HostClock clock;
  TerminalSession session;
  bool ended = false;
  std::string out;
  PaletteProbe palette;
  FoundState found;
  bool stateAsked = false;      // questions about the terminal's own state went out at the start
  bool answersAsked = false;    // the device attributes that end the questions went out
  bool answersPending = false;  // and have not come yet
  bool paletteAsked = false;
  bool pcPalette = false;
  std::int64_t askedAt = 0;
  std::vector<TerminalReport> reports;
  bool inputJustRead = false;  // a wait has just read the terminal

  void querySize() {
    winsize ws{};
    if (::ioctl(kOut, TIOCGWINSZ, &ws) != 0 && ::ioctl(kIn, TIOCGWINSZ, &ws) != 0) ws = {};
    renderer.setSize(ws.ws_col, ws.ws_row);
    session.setEmergencyBytes(renderer.emergencyBytes());
  }

  void write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(kOut, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        pollfd p{kOut, POLLOUT, 0};
        ::poll(&p, 1, 100);
      } else {
        hangUp();
      }
    }
  }

  void show(const ScreenImage& image) {
    out.clear();
    renderer.render(image, out);
    write(out);
  }

  // The last image presented, again (after anything that may have changed the terminal).
  void redraw() {
    out.clear();
    renderer.renderAgain(out);
    write(out);
  }

  // The terminal is gone: nothing can be restored on it.
  [[noreturn]] void hangUp() { TerminalSession::endBySignal(SIGHUP); }

  // Acts on the signals the handlers recorded.
  void handleSignals() {
    const TerminalSession::Pending p = session.take();
    if (p.terminate) {
      // A hung-up terminal answers nothing more.
      if (p.terminate != SIGHUP) awaitAnswers();
      write(renderer.emergencyBytes());
      session.leaveRaw();
      TerminalSession::endBySignal(p.terminate);
    }
    bool continued = p.continued;
    if (p.suspend) {
      write(renderer.emergencyBytes());
      session.leaveRaw();
      session.stopSelf();
      continued = true;
    }
    if (continued) {
      // Back from a stop: the shell may have changed the settings, and the terminal shows
      // whatever ran meanwhile.
      session.enterRaw();
      write(renderer.startBytes());
      if (pcPalette) write(paletteBytes(PaletteProbe::pcPaletteBytes()));
    }
    if (continued || p.resized) {
      querySize();
      redraw();
    }
  }

  void readAvailable() {
    char buffer[4096];
    while (true) {
      const ssize_t n = ::read(kIn, buffer, sizeof buffer);
      if (n > 0) {
        decoder.feed(std::string_view(buffer, static_cast<std::size_t>(n)), steadyMs());
        if (static_cast<std::size_t>(n) < sizeof buffer) return;
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno != EAGAIN) {
        hangUp();
      } else {
        return;
      }
    }
  }

  // Before anything changes: what the terminal tells of its own state.
  void askState() {
    // Inside GNU screen a question in a DCS string would go to the terminal screen runs in, which
    // may show colours screen does not.
    const std::string questions = FoundState::questions(
        profile.render.cursorShape, profile.render.metaSendsEscape, profile.askPalette && !profile.paletteThroughScreen);
    if (questions.empty()) return;
    stateAsked = true;
    askedAt = steadyMs();
    write(questions);
  }

  // After the first frame: the questions about the palette, answered whenever the terminal can,
  // or the device attributes alone that end the questions of the start.
  void askAfterFirstFrame() {
    if (answersAsked || (!profile.askPalette && !stateAsked)) return;
    answersAsked = answersPending = true;
    askedAt = steadyMs();
    paletteAsked = profile.askPalette;
    write(paletteAsked ? paletteBytes(PaletteProbe::questions()) : std::string(kDeviceAttributes));
  }

  void emergencyReady() {
    session.setEmergencyBytes(renderer.emergencyBytes());
    tellShell();
  }

  // The shell that started the program, where it asked for them, is told what puts the terminal's
  // own state back (found_state.h): nothing else can after SIGKILL.
  UniqueFd note;
  std::string told;
  void takeNote() {
    const char* value = std::getenv(kTerminalNoteVariable);
    if (value == nullptr) return;
    char* end = nullptr;
    const long fd = std::strtol(value, &end, 10);
    ::unsetenv(kTerminalNoteVariable);
    struct stat st {};
    if (end == value || *end != '\0' || fd < 3 || fd > 1023 || ::fstat(static_cast<int>(fd), &st) != 0 ||
        !S_ISFIFO(st.st_mode)) {
      return;
    }
    note.reset(static_cast<int>(fd));
    ::fcntl(note.get(), F_SETFD, FD_CLOEXEC);
    ::fcntl(note.get(), F_SETFL, ::fcntl(note.get(), F_GETFL) | O_NONBLOCK);
    tellShell();
  }
  void tellShell() {
    if (!note) return;
    std::string record = renderer.asFoundBytes();
    if (record == told || record.size() >= PIPE_BUF) return;
    told = record;
    record += '\0';
    // One write, whole or not at all (a pipe takes up to PIPE_BUF bytes at once); a shell that
    // reads no more is no reason to stop.
    if (::write(note.get(), record.data(), record.size()) < 0 && errno != EAGAIN && errno != EINTR) note.reset();
  }

  // The palette's questions and sets as the terminal gets them: through GNU screen where the
  // program runs in it.
  std::string paletteBytes(std::string bytes) const {
    return profile.paletteThroughScreen ? PaletteProbe::throughScreen(bytes) : bytes;
  }

  // A terminal that does not take the PC's palette shows the PC's colours by their values where
  // it can.
  ColourMode insteadOfThePalette() const {
    if (found.directColour() || found.namedDirectColour()) return ColourMode::direct;
    return profile.render.colours;
  }

  // The terminal's answers among the keys. The end is made ready to put the terminal's colours
  // back before they are changed. At the end (`ending`) nothing is changed any more.
  void handleReports(bool ending) {
    reports.clear();
    decoder.takeReports(reports);
    for (const TerminalReport& r : reports) {
      if (r.kind == TerminalReport::Kind::dcs || r.kind == TerminalReport::Kind::mode) {
        found.take(r);
        renderer.putBackAsFound(found.cursorShape(), found.keyModesBack());
        emergencyReady();
        continue;
      }
      if (r.kind == TerminalReport::Kind::deviceAttributes) answersPending = false;
      if (!paletteAsked) continue;
      const PaletteProbe::Outcome before = palette.outcome();
      const PaletteProbe::Outcome now = palette.take(r);
      if (now == before) continue;
      switch (now) {
        case PaletteProbe::Outcome::settable:
          if (ending) break;
          if (found.directColour()) {
            renderer.useColours(ColourMode::direct);
            redraw();
            break;
          }
          // Set, and asked again: the answers tell whether the terminal took it.
          renderer.putBackPalette(paletteBytes(palette.restoreBytes()));
          emergencyReady();
          palette.check();
          answersPending = true;
          askedAt = steadyMs();
          write(paletteBytes(PaletteProbe::pcPaletteBytes() + PaletteProbe::questions()));
          break;
        case PaletteProbe::Outcome::taken:
          renderer.usePcPalette(paletteBytes(palette.restoreBytes()));
          emergencyReady();
          pcPalette = true;
          if (!ending) redraw();
          break;
        case PaletteProbe::Outcome::refused:
          write(paletteBytes(palette.restoreBytes()));
          renderer.useColours(insteadOfThePalette());
          if (!ending) redraw();
          break;
        default: break;
      }
    }
  }

  void readInput() {
    readAvailable();
    handleReports(false);
  }

  // Looks at the terminal and the signals' wake-up without waiting, and reads only what poll()
  // finds there; right after a wait has read the terminal there is nothing more to look for.
  void checkInput() {
    if (inputJustRead) {
      inputJustRead = false;
      return;
    }
    pollfd fds[2] = {{session.wakeFd(), POLLIN, 0}, {kIn, POLLIN, 0}};
    if (::poll(fds, 2, 0) <= 0) return;
    if (fds[0].revents) {
      session.drainWake();
      handleSignals();
    }
    if (fds[1].revents & (POLLERR | POLLNVAL | POLLHUP)) hangUp();
    if (fds[1].revents) readInput();
  }

  // A program that ends before the answers to its questions have come takes them first.
  void awaitAnswers() {
    if (stateAsked && !answersAsked) {
      // Ended before its first frame: the device attributes end the questions of the start.
      answersAsked = answersPending = true;
      write(std::string(kDeviceAttributes));
    }
    while (answersPending) {
      const std::int64_t left = askedAt + kAnswerWaitMs - steadyMs();
      if (left <= 0) return;
      pollfd p{kIn, POLLIN, 0};
      const int n = ::poll(&p, 1, static_cast<int>(left));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || (p.revents & (POLLERR | POLLNVAL | POLLHUP))) return;
      readAvailable();
      handleReports(true);
    }
  }

  // Waits for input (when `keys`) or a signal, at most until `deadline`; returns early when
  // anything arrived.
  void waitUntil(std::int64_t deadline, bool keys) {
    while (true) {
      handleSignals();
      std::int64_t until = deadline;
      if (keys) {
        if (decoder.hasKeys()) return;
        if (auto d = decoder.deadline()) until = std::min(until, *d);
      }
      const std::int64_t now = steadyMs();
      const std::int64_t timeout = std::max<std::int64_t>(0, until - now);
      pollfd fds[2] = {{session.wakeFd(), POLLIN, 0}, {kIn, POLLIN, 0}};
      const int n = ::poll(fds, keys ? 2 : 1, static_cast<int>(std::min<std::int64_t>(timeout, 1 << 30)));
      if (n < 0 && errno != EINTR) return;
      if (n > 0 && fds[0].revents) {
        session.drainWake();
        handleSignals();
        if (keys) return;
        continue;
      }
      if (keys && n > 0 && (fds[1].revents & (POLLERR | POLLNVAL | POLLHUP))) hangUp();
      if (keys && n > 0) {
        readInput();
        // A short read has taken everything there was: the next look for keys has no need to.
        inputJustRead = true;
        return;
      }
      if (steadyMs() >= deadline || (keys && n == 0)) return;
    }
  }
};

TtyTerminal::TtyTerminal() {
  requireTerminal();
  s_ = std::make_unique<State>(detectProfile());
  s_->querySize();
  s_->takeNote();
  s_->askState();
  s_->write(s_->renderer.startBytes());
}

TtyTerminal::~TtyTerminal() {
  if (!s_->ended) {
    s_->write(s_->renderer.emergencyBytes());
    s_->session.leaveRaw();
  }
}

void TtyTerminal::pollKeys(std::vector<Keystroke>& out) {
  s_->handleSignals();
  s_->checkInput();
  s_->decoder.expire(steadyMs());
  if (s_->renderer.tooSmall()) {
    // Keys typed while the message shows are dropped: nothing is chosen blind.
    std::vector<Keystroke> unseen;
    s_->decoder.take(unseen);
    return;
  }
  s_->decoder.take(out);
}

void TtyTerminal::present(const ScreenImage& image) {
  s_->handleSignals();
  s_->show(image);
  s_->askAfterFirstFrame();
}

void TtyTerminal::waitForInput(std::int64_t timeoutMs) {
  s_->waitUntil(steadyMs() + std::max<std::int64_t>(0, timeoutMs), true);
}

void TtyTerminal::sleepMs(std::int64_t ms) {
  const std::int64_t deadline = steadyMs() + std::max<std::int64_t>(0, ms);
  while (steadyMs() < deadline) s_->waitUntil(deadline, false);
}

std::int64_t TtyTerminal::monotonicMs() { return steadyMs(); }

std::int64_t TtyTerminal::clockMs() { return s_->clock.nowMs(); }

void TtyTerminal::setClockMs(std::int64_t localMs) { s_->clock.set(localMs); }

void TtyTerminal::startTone(int /*hertz*/, int /*durationMs*/) { s_->write(s_->profile.bell); }

void TtyTerminal::programEnded(const ScreenImage& image) {
  present(image);
  s_->awaitAnswers();
  // The program's end leaves its cursor in column 1; on a terminal wider than the screen that
  // column stands right of the margin, and what the command interpreter writes next belongs at
  // the terminal's own left edge. A terminal too small shows the message, not the screen: what
  // comes next goes below it rather than over its middle line.
  s_->write(s_->renderer.endBytes() + (s_->renderer.tooSmall() ? s_->renderer.belowScreenBytes() : "\r"));
  s_->session.leaveRaw();
  s_->ended = true;
}

}  // namespace talvero
