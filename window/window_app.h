#pragma once
// The window: one SDL window showing the child's terminal as the PC's display, and one event
// loop that sleeps until an event, the child's output (the reading thread wakes it through a
// pipe) or the next blink is due, and draws only the cells that changed into the window's
// surface. On X11 the loop waits in poll() on the display's connection and the pipe itself, since
// SDL's own wait falls back to polling every millisecond once it has a timeout or a wake-up from
// another thread; elsewhere it takes SDL's wait.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "window/beeper.h"
#include "window/child_process.h"
#include "window/pc_display.h"
#include "window/pc_font.h"
#include "window/vterm_view.h"

namespace talvero::window {

// No window could be opened.
struct NoWindow : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  bool fullscreen = false;
  int scale = 1;
  std::vector<std::string> command;  // empty: talvero-shell
};

class WindowApp {
 public:
  WindowApp(WindowOptions options, PcFont font);
  ~WindowApp();
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  // Runs until the child ends or the window is closed; the child's exit status.
  int run();

 private:
  void handle(const SDL_Event& e);
  // Sleeps until an event, the child's output or the deadline (ms on nowMs()'s clock).
  void waitUntil(std::int64_t deadline);
  void takeChildOutput();
  void present(std::int64_t nowMs);
  void paintBorder(SDL_Surface* s, int colour);
  void blit(SDL_Surface* s, int sx, int sy, int sw, int sh);
  std::int64_t nowMs() const;

  WindowOptions options_;
  PcFont font_;
  PicturePainter painter_;
  VtermView view_;
  Beeper beeper_;
  std::unique_ptr<ChildProcess> child_;
  int wakePipe_[2] = {-1, -1};
  int displayFd_ = -1;  // the X11 connection, where the loop waits itself
  SDL_Window* window_ = nullptr;
  Uint32 childEvent_ = 0;
  std::atomic<bool> wakePending_{false};
  bool quit_ = false;
  std::int64_t quitAtMs_ = 0;
  bool fullscreen_ = false;
  bool textSuppressed_ = false;
  std::uint64_t startTicks_ = 0;

  // What the window shows.
  SDL_Surface* surface_ = nullptr;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  bool redrawAll_ = true;
  Placement placement_;
  std::array<Uint32, 16> mapped_{};
  TextScreen shown_;
  BlinkPhases shownPhases_;
  // What blinks on the screen: the loop wakes for its next phase.
  bool textBlinks_ = false;
  bool cursorBlinks_ = false;
};

// The program beside this one, else the name alone (found on PATH).
std::string besideThisProgram(const std::string& name);

}  // namespace talvero::window
