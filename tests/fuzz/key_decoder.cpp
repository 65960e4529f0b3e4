// Fuzzes the key decoder: any bytes, cut into reads anywhere, decode to the same keystrokes as
// the bytes fed at once; every keystroke is well formed; a timeout leaves nothing behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/tty/key_decoder.h"

using talvero::Keystroke;
using talvero::tty::KeyDecoder;
using talvero::tty::KeyDecoderOptions;

namespace {

bool wellFormed(const Keystroke& k) {
  if (k.ctrlBreak) return k.code == 0 && k.scan == 0;
  return (k.code != 0) != (k.scan != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  KeyDecoderOptions options;
  options.utf8 = (data[0] & 1) == 0;
  options.shiftedFunctionKeysFrom23 = (data[0] & 2) != 0;
  if (data[0] & 4) options.sequences = {{"\x1b[11~", Keystroke::extended(60)}, {"\x1bOP", Keystroke::extended(61)}};
  const std::uint8_t cutSeed = data[1];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  KeyDecoder whole(options);
  whole.feed(bytes, 0);
  std::vector<Keystroke> a;
  whole.take(a);

  KeyDecoder pieces(options);
  std::size_t pos = 0;
  unsigned state = cutSeed;
  while (pos < bytes.size()) {
    state = state * 1103515245u + 12345u;
    const std::size_t n = 1 + (state >> 16) % 7;
    pieces.feed(bytes.substr(pos, n), 0);
    pos += n;
  }
  std::vector<Keystroke> b;
  pieces.take(b);
  if (a != b) std::abort();

  whole.expire(1000);
  whole.take(a);
  if (whole.deadline().has_value()) std::abort();
  if (a.size() > bytes.size()) std::abort();
  for (const auto& k : a) {
    if (!wellFormed(k)) std::abort();
  }
  return 0;
}
