// Fuzzes the window's input path: any bytes a program prints, cut into reads anywhere, go through
// the window's view into the terminal library and are painted as the picture; nothing crashes or
// hangs, and the screen stays well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "window/pc_display.h"
#include "window/vterm_view.h"

using namespace talvero::window;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t step = 1 + data[0] % 64;
  VtermView view;
  view.onReply([](std::string_view) {});
  static const PcFont font{};
  PicturePainter painter(font);
  for (std::size_t at = 0; at < bytes.size(); at += step) view.feed(bytes.substr(at, step));
  const TextScreen& s = view.screen();
  if (s.cursorRow < 0 || s.cursorRow >= kTextRows || s.cursorColumn < 0 || s.cursorColumn >= kTextColumns ||
      s.border < 0 || s.border > 15) {
    std::abort();
  }
  for (int r = 0; r < kTextRows; ++r) {
    for (int c = 0; c < kTextColumns; ++c) {
      const TextCell& cell = s.at(r, c);
      if (cell.foreground > 15 || cell.background > 15) std::abort();
      painter.paintCell(cell, r, c, BlinkPhases{}, r == s.cursorRow && c == s.cursorColumn);
    }
  }
  return 0;
}
