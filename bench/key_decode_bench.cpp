// Decoding terminal input into keystrokes: a large paste of text, a stream of key sequences, typed
// UTF-8.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/tty/key_decoder.h"

namespace {

using talvero::Keystroke;
using talvero::tty::KeyDecoder;

// The same decoder serves every iteration, so each input has to end on a whole key or character,
// or its rest would run into the next round.
void decode(benchmark::State& state, const std::string& input) {
  KeyDecoder d;
  std::vector<Keystroke> keys;
  keys.reserve(input.size());
  std::size_t count = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < input.size(); i += 4096) d.feed(std::string_view(input).substr(i, 4096), 0);
    keys.clear();
    d.take(keys);
    count += keys.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  state.counters["keys/s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsRate);
}

void PastedText(benchmark::State& state) {
  std::string text;
  while (text.size() < 65536) text += "The quick brown fox jumps over the lazy dog.\r";
  decode(state, text);
}
BENCHMARK(PastedText);

void KeySequences(benchmark::State& state) {
  // The last literal is in two pieces because \x would take the a as one more hex digit. The eight
  // sequences make 32 bytes, so 4096-byte chunks never cut one.
  const char* keys[] = {"\x1b[A", "\x1bOP", "\x1b[1;5D", "\x1b[15;2~", "\x1b[3~", "\x1b[[A", "\x1bOH", "\x1b" "a"};
  std::string text;
  while (text.size() < 65536) {
    for (const char* k : keys) text += k;
  }
  decode(state, text);
}
BENCHMARK(KeySequences);

// The phrase has 24 bytes, so chunks begin at its offsets 0, 16 and 8, each the start of a
// character.
void TypedUtf8(benchmark::State& state) {
  std::string text;
  while (text.size() < 65536) text += "caf\xc3\xa9 na\xc3\xafve \xc3\x9f \xe2\x94\x80 \xe2\x82\xac ";
  decode(state, text);
}
BENCHMARK(TypedUtf8);

}  // namespace

BENCHMARK_MAIN();
