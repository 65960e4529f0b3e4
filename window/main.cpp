// talvero-window: the TALVERO programs in a window that looks and sounds like the PC.
#include <SDL.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "console/program_options.h"
#include "console/program_usage.h"
#include "window/pc_font.h"
#include "window/window_app.h"
#include "window/window_arguments.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  talvero::window::WindowArguments arguments =
      talvero::window::parseWindowArguments(talvero::argumentsOf(argc, argv));
  switch (arguments.action) {
    case talvero::window::WindowArguments::showHelp:
      std::fputs(talvero::window::windowHelpText().c_str(), stdout);
      return 0;
    case talvero::window::WindowArguments::showVersion:
      std::fputs(talvero::versionLine("talvero-window").c_str(), stdout);
      return 0;
    case talvero::window::WindowArguments::usageError:
      std::fprintf(stderr, "talvero-window: %s\n%s", arguments.error.c_str(),
                   talvero::window::windowUsageLine().c_str());
      return talvero::kUsageStatus;
    case talvero::window::WindowArguments::run: break;
  }
  talvero::window::WindowOptions& options = arguments.options;
  if (const char* trace = std::getenv("TALVERO_WINDOW_TRACE")) options.tracePath = trace;
  std::string& fontPath = arguments.fontPath;
  if (fontPath.empty()) {
    const char* env = std::getenv("TALVERO_WINDOW_FONT");
    fontPath = env && *env ? env : talvero::window::kDefaultFontPath;
  }
  std::string error;
  auto font = talvero::window::PcFont::load(fontPath, error);
  if (!font) {
    std::fprintf(stderr,
                 "talvero-window: %s\n(the default font comes with the Debian package console-data; "
                 "--font or TALVERO_WINDOW_FONT names another PSF font of 8 x 16 pixels)\n",
                 error.c_str());
    return 1;
  }
  if (font->missing > 0) {
    std::fprintf(stderr, "talvero-window: the font has no glyph for %d of the 256 codes\n", font->missing);
  }

  // Without a display SDL would run the window where nobody sees it; nothing is started then.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  constexpr const char* kNoDisplay = "no display to open the window on (is DISPLAY set?)";
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "talvero-window: %s\n", kNoDisplay);
    return 1;
  }
  int status = 1;
  try {
    talvero::window::WindowApp app(std::move(options), std::move(*font));
    // The child draws its first screen while SDL sets up the window, so that the window's first
    // picture shows it complete.
    app.startChild();
    // The window draws into its own surface and sends the display only the cells that changed;
    // no OpenGL probe, and none of the threads of a software renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "talvero-window: %s\n", SDL_GetError());
      return 1;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (!chosen || !*chosen) &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
      std::fprintf(stderr, "talvero-window: %s\n", kNoDisplay);
      SDL_Quit();
      return 1;
    }
    status = app.run();
  } catch (const talvero::window::NoWindow& e) {
    std::fprintf(stderr, "talvero-window: %s\n", e.what());
    status = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "talvero-window: %s\n", e.what());
    status = 127;
  }
  SDL_Quit();
  return status;
}
