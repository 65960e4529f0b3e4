// Fuzzes the shell's way from a batch line to a command: expansion, the pipeline and redirection
// parser, IF, FOR and ECHO, on any bytes; and the terminal text: whatever a file holds, the only
// escape sequences that reach the terminal are DOS's ANSI ones, and cutting the bytes into two
// writes anywhere gives the same characters; and the prompt's line editor: whatever keys come,
// no escape sequence reaches the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/tty/key_decoder.h"
#include "shell/host/line_editor.h"
#include "shell/language/command_line.h"
#include "shell/language/expand.h"
#include "shell/language/escape_filter.h"
#include "shell/language/text_codec.h"

using namespace talvero::shell;

namespace {

void checkOnlyAnsiEscapes(std::string_view out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\x1b') continue;
    if (i + 1 >= out.size() || out[i + 1] != '[') std::abort();
    std::size_t j = i + 2;
    while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';')) ++j;
    if (j >= out.size() || std::string_view("mHfJKABCDsu").find(out[j]) == std::string_view::npos) {
      std::abort();
    }
    // Erasing the screen, never the scroll-back.
    const std::string_view parameter = out.substr(i + 2, j - i - 2);
    if (out[j] == 'J' && parameter != "" && parameter != "0" && parameter != "1" && parameter != "2") {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Environment environment;
  environment.set("X", "%1>out|");
  const std::string line = expandBatchLine(bytes, {"CASE", "a", "%b%"}, environment);
  for (const Stage& stage : parsePipeline(line)) {
    const CommandLine command = splitCommandLine(stage.text);
    (void)commandKey(command.name);
    (void)splitArguments(command.rest);
    const IfTest test = parseIf(command.rest);
    if (test.kind != IfTest::syntaxError && test.command.empty()) std::abort();
    const ForLoop loop = parseFor(command.rest);
    if (loop.valid) (void)substituteFor(loop.command, loop.variable, "ITEM");
    (void)echoAction(command.rest);
  }

  for (bool utf8 : {true, false}) {
    EscapeFilter whole(utf8);
    std::string once = whole.feed(bytes);
    once += whole.flush();
    checkOnlyAnsiEscapes(once);
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    EscapeFilter split(utf8);
    std::string twice = split.feed(bytes.substr(0, cut));
    twice += split.feed(bytes.substr(cut));
    twice += split.flush();
    if (twice != once) std::abort();
    (void)hostToCp437(cp437ToHost(bytes, utf8), utf8);
  }

  talvero::tty::KeyDecoder decoder;
  decoder.feed(bytes, 0);
  decoder.expire(1000);
  std::vector<talvero::Keystroke> keys;
  decoder.take(keys);
  LineEditor editor;
  editor.start();
  for (const talvero::Keystroke& key : keys) {
    const LineEditor::Step step = editor.key(key);
    if (editor.line().find('\x1b') != std::string::npos) std::abort();
    if (step.done) editor.start();
  }
  return 0;
}
