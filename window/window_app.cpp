#include "window/window_app.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "console/tty/pc_palette.h"
#include "window/key_bytes.h"

namespace talvero::window {
namespace {

// How long a hung-up child may take to end before it is killed.
constexpr std::int64_t kHangUpGraceMs = 3000;
// How long a child that has let go of the terminal may take to end on its own.
constexpr int kChildEndMs = 200;

constexpr std::int64_t kPumpAtLeastEveryMs = 1000;

// The child's output goes to the terminal in pieces of this size, one a turn of the loop, so that
// a key or the window's closing is seen between two pieces under any flood.
constexpr std::size_t kFeedPiece = 64 * 1024;

// The display's frame where it does not say.
constexpr int kDefaultFrameRate = 60;

bool localeIsUtf8() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The steady clock in nanoseconds, for the trace.
std::int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::string besideThisProgram(const std::string& name) {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) {
    std::string p(path, static_cast<std::size_t>(n));
    const auto slash = p.rfind('/');
    if (slash != std::string::npos) {
      const std::string beside = p.substr(0, slash + 1) + name;
      if (::access(beside.c_str(), X_OK) == 0) return beside;
    }
  }
  return name;
}

WindowApp::WindowApp(WindowOptions options, PcFont font)
    : options_(std::move(options)), font_(std::move(font)), painter_(font_) {
  fullscreen_ = options_.fullscreen;
  for (std::size_t code = 0; code < blankGlyph_.size(); ++code) blankGlyph_[code] = font_.glyphs[code] == Glyph{};
  if (options_.command.empty()) options_.command = {besideThisProgram("talvero-shell")};
  if (!options_.tracePath.empty()) {
    trace_.reset(::open(options_.tracePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  }
}

// The lines wait in memory until the loop goes to sleep, so that writing them delays nothing
// that is measured.
void WindowApp::trace(std::int64_t ns, const char* what, std::size_t bytes) {
  if (!trace_) return;
  char line[64];
  const int n = bytes ? std::snprintf(line, sizeof line, "%lld %s %zu\n", static_cast<long long>(ns), what, bytes)
                      : std::snprintf(line, sizeof line, "%lld %s\n", static_cast<long long>(ns), what);
  if (n > 0) traceLines_.append(line, static_cast<std::size_t>(n));
}

void WindowApp::flushTrace() {
  if (!trace_ || traceLines_.empty()) return;
  // A trace that cannot be written is given up; the window goes on.
  if (::write(trace_.get(), traceLines_.data(), traceLines_.size()) != static_cast<ssize_t>(traceLines_.size())) {
    trace_.reset();
  }
  traceLines_.clear();
}

WindowApp::~WindowApp() {
  flushTrace();
  child_.reset();
  dropImage();
  if (xGc_) XFreeGC(display_, xGc_);
  if (window_) SDL_DestroyWindow(window_);
}

std::int64_t WindowApp::nowMs() const {
  return static_cast<std::int64_t>(SDL_GetTicks64() - startTicks_);
}

void WindowApp::startChild() {
  if (child_) return;
  if (!openPipe(wakePipe_, O_CLOEXEC | O_NONBLOCK)) throw std::runtime_error("cannot make a pipe");
  std::vector<std::pair<std::string, std::string>> environment = {
      {"TALVERO_WINDOW", "1"}, {"TERM", "xterm-256color"}};
  if (!localeIsUtf8()) environment.emplace_back("LC_ALL", "C.UTF-8");
  view_.onReply([this](std::string_view bytes) {
    if (child_) child_->write(bytes);
  });
  child_ = std::make_unique<ChildProcess>(options_.command, environment, [this] {
    if (!wakePending_.exchange(true)) {
      const char b = 0;
      [[maybe_unused]] auto n = ::write(wakePipe_[1].get(), &b, 1);
      // Before the event loop exists the first picture takes what came meanwhile.
      if (displayFd_ < 0 && eventsReady_) {
        SDL_Event e{};
        e.type = childEvent_;
        SDL_PushEvent(&e);
      }
    }
  });
}

int WindowApp::run() {
  startChild();
  startTicks_ = SDL_GetTicks64();
  childEvent_ = SDL_RegisterEvents(1);
  const int scale = std::clamp(options_.scale, 1, WindowOptions::kLargestScale);
  window_ = SDL_CreateWindow("TALVERO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             (kPictureWidth + 2 * kWindowMargin) * scale,
                             (kPictureHeight + 2 * kWindowMargin) * scale,
                             SDL_WINDOW_RESIZABLE);
  if (!window_) throw NoWindow(std::string("cannot open a window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(window_, kPictureWidth + 2 * kWindowMargin, kPictureHeight + 2 * kWindowMargin);
  SDL_StartTextInput();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
    display_ = info.info.x11.display;
    displayFd_ = ConnectionNumber(display_);
    xWindow_ = info.info.x11.window;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, xWindow_, &attributes)) {
      xVisual_ = attributes.visual;
      xDepth_ = attributes.depth;
      xGc_ = XCreateGC(display_, xWindow_, 0, nullptr);
    }
  }
  if (fullscreen_) setFullscreen(true);
  SDL_DisplayMode mode{};
  const int rate = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0
                       ? mode.refresh_rate
                       : kDefaultFrameRate;
  frameMs_ = std::max(1, 1000 / rate);

  eventsReady_ = true;
  takeChildOutput();
  present(nowMs());
  bool busy = false;  // events were handled: their effects are drawn before the next sleep
  std::int64_t pumpedAtMs = 0;
  std::int64_t nextFrameMs = 0;  // the screen's changes are drawn from then on
  while (true) {
    bool quiet = false;
    if (!busy && !feeding()) {
      const std::int64_t now = nowMs();
      std::int64_t deadline = nextBlinkChange(now, textBlinks_, cursorBlinks_);
      if (auto d = beeper_.deadline()) deadline = std::min(deadline, *d);
      if (quit_) deadline = std::min(deadline, quitAtMs_);
      if (screenChanged_ || redrawAll_) deadline = std::min(deadline, nextFrameMs);
      quiet = waitUntil(deadline);
    }
    takeChildOutput();
    const std::int64_t later = nowMs();
    beeper_.tick(later);
    if (child_->ended() && !wakePending_ && !feeding()) break;
    if (quit_ && later >= quitAtMs_) break;
    // The screen's changes are drawn at most once a frame of the display, however fast the child
    // writes: a flood costs the terminal's parsing, not pictures that no one sees.
    if (!quit_ && (!(screenChanged_ || redrawAll_) || later >= nextFrameMs)) {
      if (screenChanged_ || redrawAll_) nextFrameMs = later + frameMs_;
      present(later);
    }
    // The events last, after the picture: sending it may have read events off the connection,
    // which the next poll() would no longer see. After a wake-up by the clock alone those are
    // all there can be, so SDL reads the display only when Xlib holds some; and at least once a
    // second, for what SDL gathers besides the display (a signal to end, for one).
    if (!quiet || displayHasEvents() || later - pumpedAtMs >= kPumpAtLeastEveryMs) {
      pumpedAtMs = later;
      // One reading of the display for everything that has come (each SDL_PollEvent reads again).
      SDL_PumpEvents();
    }
    SDL_Event e;
    busy = false;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      handle(e);
      busy = true;
    }
  }
  beeper_.stop();
  if (!child_->ended()) {
    // Closed, and the child did not end on the hang-up in time.
    child_->kill();
  } else if (!child_->endsWithin(kChildEndMs)) {
    // The child let go of the terminal and lives on: nothing more can be shown, so it is hung
    // up as on closing the window.
    child_->hangUp();
    if (!child_->endsWithin(static_cast<int>(kHangUpGraceMs))) child_->kill();
  }
  return child_->wait();
}

bool WindowApp::displayHasEvents() {
  return display_ && XEventsQueued(display_, QueuedAfterReading) > 0;
}

bool WindowApp::waitUntil(std::int64_t deadline) {
  flushTrace();
  const std::int64_t now = nowMs();
  const int timeout = deadline == INT64_MAX ? -1 : static_cast<int>(std::clamp<std::int64_t>(deadline - now, 0, INT_MAX));
  auto drainWakes = [this] {
    char drain[64];
    while (::read(wakePipe_[0].get(), drain, sizeof drain) > 0) {
    }
  };
  if (displayFd_ < 0) {
    SDL_Event e;
    if (timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout)) handle(e);
    drainWakes();
    return false;
  }
  // Everything the display had sent was read after the last picture; poll() sees what is new.
  if (wakePending_) return false;
  pollfd fds[2] = {{displayFd_, POLLIN, 0}, {wakePipe_[0].get(), POLLIN, 0}};
  const int ready = ::poll(fds, 2, timeout);
  if (ready > 0 && fds[1].revents) drainWakes();
  return ready == 0;
}

void WindowApp::takeChildOutput() {
  if (!feeding()) {
    if (!wakePending_.exchange(false)) return;
    unfed_ = child_->takeOutput();
    unfedAt_ = 0;
    if (trace_ && !unfed_.empty()) trace(steadyNs(), "output", unfed_.size());
    // Once the window is closing nothing more is shown: the output is only read on, so that the
    // child's end is seen.
    if (quit_) unfed_.clear();
  }
  const std::size_t piece = std::min(kFeedPiece, unfed_.size() - unfedAt_);
  if (piece == 0) return;
  screenChanged_ = true;
  view_.feed(std::string_view(unfed_).substr(unfedAt_, piece));
  unfedAt_ += piece;
  for (int n = view_.takeBeeps(); n > 0; --n) beeper_.beep(nowMs());
}

void WindowApp::handle(const SDL_Event& e) {
  // A key that sent bytes of its own may be followed at once by its text; only then is the
  // text dropped.
  const bool suppressText = textSuppressed_;
  textSuppressed_ = false;
  switch (e.type) {
    case SDL_QUIT:
      if (!quit_) {
        // Closing the window hangs up the child, as a terminal that goes away does.
        quit_ = true;
        quitAtMs_ = nowMs() + kHangUpGraceMs;
        child_->hangUp();
        // The window goes at once; the child may take its time to end.
        SDL_HideWindow(window_);
      }
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESIZED) {
        redrawAll_ = true;
      }
      return;
    case SDL_KEYDOWN: {
      if (trace_) trace(steadyNs(), "key");
      const SDL_Keycode key = e.key.keysym.sym;
      const Uint16 mod = e.key.keysym.mod;
      if (isFullscreenToggle(key, mod)) {
        if (!e.key.repeat) {
          setFullscreen(!fullscreen_);
        }
        textSuppressed_ = true;
        return;
      }
      if (auto bytes = keyBytes(key, mod)) {
        child_->write(*bytes);
        textSuppressed_ = true;  // the same press's text, if any, is in the bytes already
      }
      return;
    }
    case SDL_TEXTINPUT:
      if (!suppressText) child_->write(e.text.text);
      return;
    default:
      return;
  }
}

void WindowApp::present(std::int64_t now) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return;
  if (s != surface_ || s->w != surfaceWidth_ || s->h != surfaceHeight_) {
    surface_ = s;
    surfaceWidth_ = s->w;
    surfaceHeight_ = s->h;
    redrawAll_ = true;
  }
  const BlinkPhases phases = blinkPhasesAt(now);
  if (!redrawAll_ && !screenChanged_) {
    // Nothing came from the child: only what blinks can have changed, and only the cells that
    // blink are looked at.
    if (phases.textShown != shownPhases_.textShown) {
      for (int i : blinking_) markDirty(i);
    }
    if (phases.cursorShown != shownPhases_.cursorShown && shown_.cursorVisible) {
      markDirty(shown_.cursorRow * kTextColumns + shown_.cursorColumn);
    }
    shownPhases_ = phases;
    update(s, phases, false);
    return;
  }
  screenChanged_ = false;
  const TextScreen& screen = view_.screen();
  const bool all = redrawAll_ || screen.border != shown_.border;
  if (all) place(s);
  const bool cursorChanged = screen.cursorVisible != shown_.cursorVisible ||
                             screen.cursorRow != shown_.cursorRow ||
                             screen.cursorColumn != shown_.cursorColumn ||
                             phases.cursorShown != shownPhases_.cursorShown;
  const bool blinkChanged = phases.textShown != shownPhases_.textShown;
  auto isCursor = [](const TextScreen& t, int r, int c) {
    return t.cursorVisible && t.cursorRow == r && t.cursorColumn == c;
  };
  blinking_.clear();
  for (int r = 0; r < kTextRows; ++r) {
    for (int c = 0; c < kTextColumns; ++c) {
      const int i = r * kTextColumns + c;
      const TextCell& cell = screen.at(r, c);
      // A blinking blank shows nothing either way (the message line's blanks blink too).
      const bool visibleBlink = cell.blink && cell.foreground != cell.background && !blankGlyph_[cell.code];
      if (visibleBlink) blinking_.push_back(i);
      if (all || cell != shown_.at(r, c) || (visibleBlink && blinkChanged) ||
          (cursorChanged && (isCursor(screen, r, c) || isCursor(shown_, r, c)))) {
        markDirty(i);
      }
    }
  }
  shown_ = screen;
  shownPhases_ = phases;
  textBlinks_ = !blinking_.empty();
  cursorBlinks_ = screen.cursorVisible;
  update(s, phases, all);
}

bool WindowApp::windowManagerRuns() const {
  // Outside X11 the window system itself does full screen.
  if (!display_) return true;
  const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  const bool found = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &value) == Success &&
                     type == XA_WINDOW && count == 1;
  if (value) XFree(value);
  return found;
}

void WindowApp::setFullscreen(bool on) {
  fullscreen_ = on;
  redrawAll_ = true;
  if (on && !coveringScreen_ && !windowManagerRuns()) {
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) == 0) {
      SDL_GetWindowPosition(window_, &windowedPlace_.x, &windowedPlace_.y);
      SDL_GetWindowSize(window_, &windowedPlace_.w, &windowedPlace_.h);
      coveringScreen_ = true;
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
      return;
    }
  }
  if (!on && coveringScreen_) {
    coveringScreen_ = false;
    SDL_SetWindowSize(window_, windowedPlace_.w, windowedPlace_.h);
    SDL_SetWindowPosition(window_, windowedPlace_.x, windowedPlace_.y);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    return;
  }
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void WindowApp::markDirty(int cell) {
  dirty_[static_cast<std::size_t>(cell)] = true;
  dirtyRows_[static_cast<std::size_t>(cell / kTextColumns)] = true;
}

void WindowApp::place(SDL_Surface* s) {
  placement_ = placePicture(s->w, s->h, fullscreen_);
  for (int n = 0; n < 16; ++n) {
    const tty::Rgb c = tty::pcRgb(n);
    mapped_[static_cast<std::size_t>(n)] = SDL_MapRGB(s->format, c.red, c.green, c.blue);
  }
  // The picture's pixel that each of the window's shows.
  const Placement& p = placement_;
  sourceColumn_.resize(static_cast<std::size_t>(p.width));
  for (int x = 0; x < p.width; ++x) {
    sourceColumn_[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long>(x) * kPictureWidth / p.width);
  }
  sourceRow_.resize(static_cast<std::size_t>(p.height));
  for (int y = 0; y < p.height; ++y) {
    sourceRow_[static_cast<std::size_t>(y)] = static_cast<int>(static_cast<long>(y) * kPictureHeight / p.height);
  }
}

void WindowApp::update(SDL_Surface* s, BlinkPhases phases, bool all) {
  rects_.clear();
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  if (all) paintBorder(s, shown_.border);
  for (int r = 0; r < kTextRows; ++r) {
    if (!dirtyRows_[static_cast<std::size_t>(r)]) continue;
    dirtyRows_[static_cast<std::size_t>(r)] = false;
    int runStart = -1;
    for (int c = 0; c <= kTextColumns; ++c) {
      const std::size_t i = static_cast<std::size_t>(r * kTextColumns + c);
      const bool dirty = c < kTextColumns && dirty_[i];
      if (dirty) {
        dirty_[i] = false;
        const bool cursor = shown_.cursorVisible && shown_.cursorRow == r && shown_.cursorColumn == c;
        painter_.paintCell(shown_.at(r, c), r, c, phases, cursor);
        if (runStart < 0) runStart = c;
      } else if (runStart >= 0) {
        blit(s, runStart * kCellWidth, r * kGlyphHeight, (c - runStart) * kCellWidth, kGlyphHeight);
        const Placement& p = placement_;
        const int x0 = p.x + (runStart * kCellWidth * p.width + kPictureWidth - 1) / kPictureWidth;
        const int x1 = p.x + (c * kCellWidth * p.width + kPictureWidth - 1) / kPictureWidth;
        const int y0 = p.y + (r * kGlyphHeight * p.height + kPictureHeight - 1) / kPictureHeight;
        const int y1 = p.y + ((r + 1) * kGlyphHeight * p.height + kPictureHeight - 1) / kPictureHeight;
        rects_.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
        runStart = -1;
      }
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (all) {
    SDL_UpdateWindowSurface(window_);
  } else if (!rects_.empty()) {
    // Only what changed goes to the display: an idle blink is a few small rectangles.
    const SDL_Rect bounds{0, 0, s->w, s->h};
    for (SDL_Rect& rc : rects_) {
      if (!SDL_IntersectRect(&rc, &bounds, &rc)) rc = SDL_Rect{0, 0, 0, 0};
    }
    if (!putRects(s)) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
  if (trace_ && (all || !rects_.empty())) trace(steadyNs(), "frame");
  redrawAll_ = false;
}

bool WindowApp::putRects(SDL_Surface* s) {
  // SDL sends its surface through shared memory and so waits for the display to have taken it:
  // a round trip each time. The few pixels of a blink go with the request itself instead, which
  // needs no answer. The surface's pixels are already in the window's own format.
  if (!xGc_ || s->format->BitsPerPixel != 32 || s->format->BytesPerPixel != 4) return false;
  if (!xImage_ || xImage_->data != s->pixels || xImage_->width != s->w || xImage_->height != s->h ||
      xImage_->bytes_per_line != s->pitch) {
    dropImage();
    xImage_ = XCreateImage(display_, static_cast<Visual*>(xVisual_), static_cast<unsigned>(xDepth_), ZPixmap, 0,
                           static_cast<char*>(s->pixels), static_cast<unsigned>(s->w),
                           static_cast<unsigned>(s->h), 32, s->pitch);
    if (!xImage_) return false;
    xImage_->byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
  }
  XImage* image = xImage_;
  for (const SDL_Rect& rc : rects_) {
    if (rc.w > 0 && rc.h > 0) {
      XPutImage(display_, xWindow_, xGc_, image, rc.x, rc.y, rc.x, rc.y, static_cast<unsigned>(rc.w),
                static_cast<unsigned>(rc.h));
    }
  }
  XFlush(display_);
  return true;
}

void WindowApp::dropImage() {
  if (!xImage_) return;
  xImage_->data = nullptr;  // the surface's, not the image's to free
  XDestroyImage(xImage_);
  xImage_ = nullptr;
}

namespace {

void putPixel(SDL_Surface* s, int x, int y, Uint32 v) {
  auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  switch (s->format->BytesPerPixel) {
    case 4: std::memcpy(p, &v, 4); break;
    case 2: { const auto w = static_cast<Uint16>(v); std::memcpy(p, &w, 2); break; }
    case 3: p[0] = static_cast<std::uint8_t>(v); p[1] = static_cast<std::uint8_t>(v >> 8); p[2] = static_cast<std::uint8_t>(v >> 16); break;
    default: *p = static_cast<std::uint8_t>(v); break;
  }
}

}  // namespace

void WindowApp::paintBorder(SDL_Surface* s, int colour) {
  const Uint32 v = mapped_[static_cast<std::size_t>(colour & 15)];
  const Placement& p = placement_;
  const SDL_Rect parts[4] = {
      {0, 0, s->w, std::max(0, p.y)},
      {0, p.y + p.height, s->w, std::max(0, s->h - p.y - p.height)},
      {0, p.y, std::max(0, p.x), p.height},
      {p.x + p.width, p.y, std::max(0, s->w - p.x - p.width), p.height},
  };
  for (const SDL_Rect& r : parts) {
    if (r.w > 0 && r.h > 0) SDL_FillRect(s, &r, v);
  }
}

void WindowApp::blit(SDL_Surface* s, int sx, int sy, int sw, int sh) {
  const Placement& p = placement_;
  auto destX = [&](int x) { return p.x + (x * p.width + kPictureWidth - 1) / kPictureWidth; };
  auto destY = [&](int y) { return p.y + (y * p.height + kPictureHeight - 1) / kPictureHeight; };
  const int x0 = std::max(destX(sx), 0), x1 = std::min(destX(sx + sw), s->w);
  const int y0 = std::max(destY(sy), 0), y1 = std::min(destY(sy + sh), s->h);
  const std::uint8_t* picture = painter_.pixels();
  const int* columns = sourceColumn_.data() - p.x;  // by the window's x
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* row = picture + sourceRow_[static_cast<std::size_t>(y - p.y)] * kPictureWidth;
    if (s->format->BytesPerPixel == 4) {
      auto* out = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = x0; x < x1; ++x) out[x] = mapped_[row[columns[x]]];
    } else {
      for (int x = x0; x < x1; ++x) putPixel(s, x, y, mapped_[row[columns[x]]]);
    }
  }
}

}  // namespace talvero::window
