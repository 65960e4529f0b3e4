// talvero-ttyprobe: a small program on the real terminal for the end-to-end tests and the
// measuring script. It draws a framed screen with a clock that changes every second, echoes typed
// characters into a field, shows the last key, and on request ends, beeps, changes the border,
// or crashes in one of the ways the terminal must survive.
//
// Keys: F10 ends the program; F2 beeps; F3 changes the border colour; F4 stops the clock and
// writes the screen model to $TALVERO_PROBE_MODEL; '!' aborts, '@' raises SIGSEGV, '#' calls
// std::terminate; '~' spins without reading keys.
//
// talvero-ttyprobe --compare MODEL CAPTURE COLUMNS ROWS compares a model written by F4 with a
// tmux capture (capture-pane -p -e -N) of a terminal of that size; exit status 0 when they agree.
// Environment: TALVERO_PROBE_LOG names a file that gets one line per key read ("97", "0;72",
// "break"); TALVERO_PROBE_PID names a file that gets the process id.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tests/tools/screen_capture.h"
#include "console/console.h"
#include "console/tty/tty_terminal.h"

namespace {

using talvero::Console;

constexpr int kFieldRow = 20;
constexpr int kFieldColumn = 10;
constexpr int kFieldWidth = 40;

void drawFrame(Console& c) {
  c.setColors(15, 1, 3);
  c.clearScreen();
  c.setColors(14, 1);
  std::string top = "\xc9", side = "\xba", bottom = "\xc8";
  top.append(78, '\xcd');
  bottom.append(78, '\xcd');
  top += '\xbb';
  bottom += '\xbc';
  c.setCursor(2, 1);
  c.writeText(top);
  for (int row = 3; row <= 22; ++row) {
    c.setCursor(row, 1);
    c.writeText(side);
    c.setCursor(row, 80);
    c.writeText(side);
  }
  // The bottom line stands on row 23: writing column 80 of row 24 would scroll the screen.
  c.setCursor(23, 1);
  c.writeText(bottom);
  c.setColors(15, 1);
  c.setCursor(1, 32);
  c.writeText("T T Y   P R O B E");
  c.setColors(11, 1);
  const char* lines[] = {"F10 - End", "F2  - Beep", "F3  - Border colour", "!   - Abort",
                         "@   - Segmentation fault", "#   - Terminate", "~   - Busy loop",
                         "Box: \xda\xc4\xbf \xb3 \xc0\xc4\xd9 \xb0\xb1\xb2\xdb  Letters: caf\x82 na\xa4ve \xe1"};
  int row = 5;
  for (const char* line : lines) {
    c.setCursor(row, 20);
    c.writeText(line);
    row += 1;
  }
  c.setColors(30, 1);  // blinking yellow
  c.setCursor(15, 20);
  c.writeText("Blinking text");
  c.setColors(0, 7);
  c.setCursor(kFieldRow, kFieldColumn);
  c.writeText(std::string(kFieldWidth, ' '));
}

std::string describe(const std::string& key) {
  if (key.size() == 2 && key[0] == '\0') return "0;" + std::to_string(static_cast<unsigned char>(key[1]));
  return std::to_string(static_cast<unsigned char>(key[0]));
}

void probe(Console& c) {
  std::ofstream log;
  if (const char* path = std::getenv("TALVERO_PROBE_LOG")) log.open(path, std::ios::app);
  if (const char* path = std::getenv("TALVERO_PROBE_PID")) std::ofstream(path) << getpid() << "\n";
  drawFrame(c);
  std::string field;
  std::string shownTime;
  int border = 3;
  int keysRead = 0;
  bool clockStopped = false;
  while (true) {
    const std::string time = c.timeText();
    if (time != shownTime && !clockStopped) {
      shownTime = time;
      c.setColors(15, 1);
      c.setCursor(1, 71, 0);
      c.writeText(time);
    }
    c.setColors(0, 7);
    c.setCursor(kFieldRow, kFieldColumn + static_cast<int>(field.size()), 1);
    const std::string key = c.readKey();
    if (key.empty()) continue;
    const std::string text = describe(key);
    if (log.is_open()) log << text << std::endl;
    ++keysRead;
    if (key.size() != 1 || static_cast<unsigned char>(key[0]) < 32) {
      // Every key other than a typed character shows, so that each one changes the screen.
      c.setColors(15, 1);
      c.setCursor(22, 10, 0);
      c.writeText(("Key " + std::to_string(keysRead) + ": " + text + "        ").substr(0, 20));
    }
    if (key == std::string("\0D", 2)) c.endProgram();
    if (key == std::string("\0<", 2)) c.beep();
    if (key == std::string("\0=", 2)) {
      border = (border + 1) % 16;
      c.setColors(15, 1, border);
    }
    if (key == std::string("\0>", 2)) {
      clockStopped = true;
      c.setColors(0, 7);
      c.setCursor(kFieldRow, kFieldColumn + static_cast<int>(field.size()), 1);
      if (const char* path = std::getenv("TALVERO_PROBE_MODEL")) talvero::probe::writeModel(c.screen(), path);
    }
    if (key == "!") std::abort();
    if (key == "@") std::raise(SIGSEGV);
    if (key == "#") std::terminate();
    if (key == "~") {
      volatile unsigned long spins = 0;
      while (true) spins = spins + 1;
    }
    const auto ch = static_cast<unsigned char>(key[0]);
    if (key.size() == 1 && ch == 8 && !field.empty()) {
      field.pop_back();
      c.setColors(0, 7);
      c.setCursor(kFieldRow, kFieldColumn + static_cast<int>(field.size()));
      c.writeText(" ");
    } else if (key.size() == 1 && ch >= 32 && static_cast<int>(field.size()) < kFieldWidth - 1) {
      c.setColors(0, 7);
      c.setCursor(kFieldRow, kFieldColumn + static_cast<int>(field.size()));
      c.writeText(key);
      field += key;
    }
  }
}

}  // namespace

int compare(char** argv) {
  talvero::ScreenImage model;
  if (!talvero::probe::readModel(argv[2], model)) {
    std::fprintf(stderr, "cannot read the model %s\n", argv[2]);
    return 2;
  }
  std::ifstream in(argv[3], std::ios::binary);
  const std::string capture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto result = talvero::probe::compareCapture(model, capture, std::atoi(argv[4]), std::atoi(argv[5]));
  std::printf("empty margin rows: %d\n", result.emptyMarginRows);
  if (!result.differences.empty()) {
    std::printf("%s", result.differences.c_str());
    return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--compare") return compare(argv);
  try {
    talvero::TtyTerminal tty;
    talvero::Console console(tty);
    return talvero::runProgram(console, [&] { probe(console); });
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "talvero-ttyprobe: %s\n", error.what());
    return 1;
  }
}
