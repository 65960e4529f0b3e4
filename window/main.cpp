// talvero-window: the TALVERO programs in a window that looks and sounds like the PC.
#include <SDL.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "console/program_usage.h"
#include "window/pc_font.h"
#include "window/window_app.h"

namespace {

const std::string kUsage =
    talvero::usageLine("talvero-window", "[--fullscreen] [--scale N] [--font FILE] [-- COMMAND...]");
// The scale's range and the default font's path are written out here, while the code below takes
// them from kLargestScale and kDefaultFontPath; change them together.
constexpr const char* kAbout =
    "Runs COMMAND (default: talvero-shell in the current folder) in an 80 x 25 terminal shown\n"
    "as the PC's colour text display. The font is a PSF console font of 8 x 16 pixels\n"
    "(--font, else TALVERO_WINDOW_FONT, else /usr/share/consolefonts/default8x16.psf.gz).\n"
    "Alt+Enter switches to full screen and back.\n"
    "\n"
    "  --fullscreen  start in full screen\n"
    "  --scale N     the picture N times its size (1 to 8)\n"
    "  --font FILE   the font\n"
    "  -h, --help    show this text and end\n"
    "  --version     show the version and end\n";

int usageError(const std::string& message) {
  std::fprintf(stderr, "talvero-window: %s\n%s", message.c_str(), kUsage.c_str());
  return talvero::kUsageStatus;
}

}  // namespace

// Arguments, font and display variables are checked before the child is started, so a refusal
// there runs no command. The status is kUsageStatus for bad arguments, 1 when the font, display or
// window fails, 127 for other exceptions, else what app.run() returns.
int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  talvero::window::WindowOptions options;
  std::string fontPath;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") {
      // What follows belongs to the command, so its own --help or --font is not read here.
      for (++i; i < argc; ++i) options.command.emplace_back(argv[i]);
      if (options.command.empty()) return usageError("no command after --");
      break;
    }
    if (talvero::isHelpOption(a)) {
      std::fputs((kUsage + kAbout).c_str(), stdout);
      return 0;
    }
    if (a == "--version") {
      std::fputs(talvero::versionLine("talvero-window").c_str(), stdout);
      return 0;
    }
    if (a == "--fullscreen") {
      options.fullscreen = true;
    } else if (a == "--scale" || a == "--font") {
      if (i + 1 >= argc) return usageError("no value after " + a);
      // The next argument is taken whatever it looks like: --font --help names a file called
      // --help.
      const std::string v = argv[++i];
      if (a == "--font") {
        fontPath = v;
        continue;
      }
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      // With 3x strtol stops at the x, so *end is not zero; a number too large for long comes back
      // as LONG_MAX and fails the upper limit. The range is checked before the cast to int.
      if (v.empty() || *end || n < 1 || n > talvero::window::WindowOptions::kLargestScale) {
        const std::string message = "the scale is a whole number from 1 to " +
                                    std::to_string(talvero::window::WindowOptions::kLargestScale);
        return usageError(message.c_str());
      }
      options.scale = static_cast<int>(n);
    } else {
      return usageError("unknown option '" + talvero::shownArgument(a) + "'");
    }
  }
  // The option comes before the variable and the variable before the default; an empty value
  // counts as not given in both.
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
  // Missing glyphs are reported, but the start goes on.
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
  // One of the three is enough here; whether the display can be used shows after SDL_Init.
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
    // SDL may have settled on a driver that shows nothing although DISPLAY is set. That is refused
    // unless SDL_VIDEODRIVER has a value, since the user then asked for a driver.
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
    // Shells give 127 for a command they cannot find; a failed window keeps its own status, 1.
    std::fprintf(stderr, "talvero-window: %s\n", e.what());
    status = 127;
  }
  // app belongs to the try block, so its destructor has run by now, before SDL shuts down.
  SDL_Quit();
  return status;
}
