// Rendering the screen model into terminal bytes: the time per frame and the bytes per frame for
// the frames programs draw most (a whole menu screen, a clock change, a typed character) and for
// the worst case (every cell new).
#include <benchmark/benchmark.h>

#include <random>

#include "bench/menu_screen.h"
#include "console/tty/renderer.h"

namespace {

using talvero::Cell;
using talvero::ScreenImage;
using talvero::tty::RenderCaps;
using talvero::tty::Renderer;

// Sets this one capability and leaves the others at their defaults.
RenderCaps caps(bool bce) {
  RenderCaps c;
  c.backgroundColorErase = bce;
  return c;
}

void FullMenuScreen(benchmark::State& state) {
  Renderer r(caps(state.range(0) != 0));
  r.setSize(80, 25);
  const ScreenImage image = talvero::bench::menuScreen();
  std::string out;
  for (auto _ : state) {
    // The image is the same in every iteration, so this call is what makes each one a full redraw;
    // UnchangedFrame measures the same call to render without it.
    r.invalidate();
    out.clear();
    r.render(image, out);
    benchmark::DoNotOptimize(out.data());
  }
  const double glyphs = static_cast<double>(talvero::bench::glyphBytes(image));
  // out is cleared before each render, so its size here is that of the last frame alone, not a sum
  // over the iterations.
  state.counters["bytes"] = static_cast<double>(out.size());
  state.counters["glyph_bytes"] = glyphs;
  state.counters["ratio"] = static_cast<double>(out.size()) / glyphs;
}
BENCHMARK(FullMenuScreen)->Arg(0)->Arg(1)->ArgName("bce");

// The same image on a terminal with 120 columns and 35 rows more than the screen model has.
void FullMenuScreenCentred(benchmark::State& state) {
  Renderer r(caps(state.range(0) != 0));
  r.setSize(200, 60);
  const ScreenImage image = talvero::bench::menuScreen();
  std::string out;
  for (auto _ : state) {
    r.invalidate();
    out.clear();
    r.render(image, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(FullMenuScreenCentred)->Arg(0)->Arg(1)->ArgName("bce");

// The bytes of a whole screen as 16 colours, the nearest of 256 and exact values.
void FullMenuScreenColours(benchmark::State& state) {
  RenderCaps c = caps(true);
  // The arguments 0, 1 and 2 are cast straight to the enum, so its numbering must stay in step
  // with them.
  c.colours = static_cast<talvero::tty::ColourMode>(state.range(0));
  Renderer r(c);
  r.setSize(80, 25);
  const ScreenImage image = talvero::bench::menuScreen();
  std::string out;
  for (auto _ : state) {
    r.invalidate();
    out.clear();
    r.render(image, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(FullMenuScreenColours)->Arg(0)->Arg(1)->Arg(2)->ArgName("colours");

// On 25 rows and on 24 (one row left out, chosen again at every frame).
void ClockChange(benchmark::State& state) {
  Renderer r(caps(true));
  r.setSize(80, static_cast<int>(state.range(0)));
  // The two texts differ in three characters only, at columns 72, 74 and 75, so a frame changes
  // three cells.
  const ScreenImage a = talvero::bench::menuScreen("10:59 am");
  const ScreenImage b = talvero::bench::menuScreen("11:00 am");
  std::string out;
  // The first full drawing happens before the timed loop and its bytes are not counted. It shows
  // a, which is why the loop starts with b: no iteration repeats the image before it.
  r.render(a, out);
  std::size_t bytes = 0, frames = 0;
  bool flip = false;
  for (auto _ : state) {
    out.clear();
    r.render(flip ? a : b, out);
    flip = !flip;
    bytes += out.size();
    ++frames;
  }
  // A mean, since the change from a to b need not take as many bytes as the one back.
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(frames);
}
BENCHMARK(ClockChange)->Arg(25)->Arg(24)->ArgName("rows");

void TypedCharacter(benchmark::State& state) {
  Renderer r(caps(true));
  r.setSize(80, 25);
  ScreenImage image = talvero::bench::menuScreen();
  std::string out;
  r.render(image, out);
  std::size_t bytes = 0, frames = 0;
  int column = 52;
  for (auto _ : state) {
    // Column 52 gives A because 52 is a multiple of 26, column 77 gives Z and column 78 gives A
    // again, so neighbouring columns get different letters.
    image.at(22, column) = Cell{static_cast<std::uint8_t>('A' + column % 26), 0x0F};
    column = column < 78 ? column + 1 : 52;
    // After column 78 the field is blanked before the frame is drawn, so one frame in 27 shows an
    // emptied line instead of a new letter, and its bytes are part of the mean. The blanking stops
    // at 79 because column 80 holds the menu's frame.
    if (column == 52) {
      for (int c = 52; c <= 79; ++c) image.at(22, c) = Cell{32, 0x07};
    }
    image.cursorColumn = column;
    out.clear();
    r.render(image, out);
    bytes += out.size();
    ++frames;
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(frames);
}
BENCHMARK(TypedCharacter);

void UnchangedFrame(benchmark::State& state) {
  Renderer r(caps(true));
  r.setSize(80, 25);
  const ScreenImage image = talvero::bench::menuScreen();
  std::string out;
  // Without this first drawing the first timed frame would be a full one.
  r.render(image, out);
  for (auto _ : state) {
    out.clear();
    r.render(image, out);
    benchmark::DoNotOptimize(out.size());
  }
}
BENCHMARK(UnchangedFrame);

void EveryCellNew(benchmark::State& state) {
  Renderer r(caps(true));
  r.setSize(80, 25);
  // The fixed seed gives the same images in every run, so results can be compared. They are built
  // before the loop to keep the random numbers out of the time measured.
  std::mt19937 rng(1);
  std::vector<ScreenImage> images(8);
  for (auto& image : images) {
    for (auto& c : image.cells) c = Cell{static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng())};
  }
  std::string out;
  std::size_t i = 0, bytes = 0, frames = 0;
  for (auto _ : state) {
    out.clear();
    // Taking the eight images in turn makes each frame follow a different one; a cell keeps both
    // character and attribute only by a chance of about 1 in 65536.
    r.render(images[i++ % images.size()], out);
    bytes += out.size();
    ++frames;
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(frames);
}
BENCHMARK(EveryCellNew);

}  // namespace

BENCHMARK_MAIN();
