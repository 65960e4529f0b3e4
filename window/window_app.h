#pragma once
// The window: one SDL window showing the child's terminal as the PC's display, and one event
// loop that sleeps until an event, the child's output (the reading thread wakes it through a
// pipe) or the next blink is due, and draws only the cells that changed into the window's
// surface, at most once a frame of the display; a blink looks at the blinking cells alone. On X11 the loop waits in poll() on the
// display's connection and the pipe itself, since SDL's own wait falls back to polling every
// millisecond once it has a timeout or a wake-up from another thread, and sends the changed
// rectangles itself, without SDL's round trip; elsewhere it takes SDL's wait and update.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "window/beeper.h"
#include "window/child_process.h"
#include "window/pc_display.h"
#include "window/pc_font.h"
#include "window/vterm_view.h"

// Xlib's, as <X11/Xlib.h> declares them.
typedef struct _XDisplay Display;
typedef struct _XGC* GC;
typedef struct _XImage XImage;

namespace talvero::window {

// No window could be opened.
struct NoWindow : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  // The window's size in whole steps of the picture's, from 1 to kLargestScale.
  static constexpr int kLargestScale = 8;
  bool fullscreen = false;
  int scale = 1;
  std::vector<std::string> command;  // empty: talvero-shell
  // For measuring (bench/window_keys.sh): a file that gets a line for each key pressed, each piece
  // of the child's output taken and each picture sent to the display, with the time of the steady
  // clock in nanoseconds ("NS key", "NS output BYTES", "NS frame"). Empty: none.
  std::string tracePath;
};

class WindowApp {
 public:
  WindowApp(WindowOptions options, PcFont font);
  ~WindowApp();
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  // Starts the command in its terminal, before SDL is set up, so that the first picture of the
  // window finds the child's first screen drawn (run() starts it when this was not called).
  void startChild();
  // Runs until the child ends or the window is closed; the child's exit status.
  int run();

 private:
  void handle(const SDL_Event& e);
  // Sleeps until an event, the child's output or the deadline (ms on nowMs()'s clock); true
  // when the deadline alone ended the sleep.
  bool waitUntil(std::int64_t deadline);
  // Events from the display are waiting in Xlib, or on the connection (read without waiting).
  bool displayHasEvents();
  // Takes the child's output, and feeds the terminal the next piece of it.
  void takeChildOutput();
  // Output taken waits to be fed.
  bool feeding() const { return unfedAt_ < unfed_.size(); }
  // Draws what changed since the last picture: the cells that blink when only time has passed.
  void present(std::int64_t nowMs);
  // A line of the trace, when one was asked for (WindowOptions::tracePath).
  void trace(std::int64_t ns, const char* what, std::size_t bytes = 0);
  void flushTrace();
  // The picture's place in the surface, the colours in its format.
  void place(SDL_Surface* s);
  // Paints the cells marked dirty (and the border with `all`) and sends them to the display.
  void update(SDL_Surface* s, BlinkPhases phases, bool all);
  // Sends rects_ of the surface to the X11 window itself; false where it cannot.
  bool putRects(SDL_Surface* s);
  void dropImage();
  void markDirty(int cell);
  void paintBorder(SDL_Surface* s, int colour);
  void blit(SDL_Surface* s, int sx, int sy, int sw, int sh);
  std::int64_t nowMs() const;
  // Full screen by the window manager; on a bare X server, which has none, the window itself
  // covers the screen and goes back to its place and size.
  void setFullscreen(bool on);
  bool windowManagerRuns() const;

  WindowOptions options_;
  PcFont font_;
  PicturePainter painter_;
  VtermView view_;
  Beeper beeper_;
  std::unique_ptr<ChildProcess> child_;
  UniqueFd wakePipe_[2];
  UniqueFd trace_;
  std::string traceLines_;  // not yet written
  Display* display_ = nullptr;  // the X11 connection, where the loop waits itself
  int displayFd_ = -1;
  unsigned long xWindow_ = 0;  // the window, its visual and depth, a graphics context for it
  void* xVisual_ = nullptr;  // Xlib's Visual
  int xDepth_ = 0;
  GC xGc_ = nullptr;
  XImage* xImage_ = nullptr;  // the surface's pixels as an image of Xlib's (its own header only)
  SDL_Window* window_ = nullptr;
  Uint32 childEvent_ = 0;
  std::atomic<bool> wakePending_{false};
  std::atomic<bool> eventsReady_{false};  // the loop's event type is registered
  std::string unfed_;  // the child's output taken, fed from unfedAt_ on
  std::size_t unfedAt_ = 0;
  int frameMs_ = 1000 / 60;  // the display's frame
  bool quit_ = false;
  std::int64_t quitAtMs_ = 0;
  bool fullscreen_ = false;
  bool coveringScreen_ = false;  // full screen without a window manager
  SDL_Rect windowedPlace_{};     // where the window was before it covered the screen
  bool textSuppressed_ = false;
  std::uint64_t startTicks_ = 0;

  // What the window shows.
  SDL_Surface* surface_ = nullptr;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  bool redrawAll_ = true;
  bool screenChanged_ = true;  // the child's output came since the last picture
  Placement placement_;
  std::vector<int> sourceColumn_, sourceRow_;  // the picture's pixel for each of the placement's
  std::array<Uint32, 16> mapped_{};
  std::array<bool, 256> blankGlyph_{};
  TextScreen shown_;
  BlinkPhases shownPhases_;
  std::array<bool, kTextRows * kTextColumns> dirty_{};  // cells to paint and send
  std::array<bool, kTextRows> dirtyRows_{};             // rows with any such cell
  std::vector<SDL_Rect> rects_;
  // What blinks on the screen: the loop wakes for its next phase.
  std::vector<int> blinking_;  // the cells whose blink shows
  bool textBlinks_ = false;
  bool cursorBlinks_ = false;
};

// The program beside this one, else the name alone (found on PATH).
std::string besideThisProgram(const std::string& name);

}  // namespace talvero::window
