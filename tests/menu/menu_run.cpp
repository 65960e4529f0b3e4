/*
 * Puts files into a folder, runs the program over them and reads back what it left. A test writes
 * its files and scripts its idle steps before run(), then checks the status, the screen and the
 * files. The row helpers build the text those checks compare with, one byte for each screen cell.
 */
#include "menu_run.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace talvero::testing {

MenuRun::MenuRun() { terminal.setIdleLimitMs(5000); }

void MenuRun::writeFile(std::string_view name, std::string_view bytes) const {
  // Binary mode keeps "\r\n" and the closing 0x1A byte as given.
  std::ofstream out(folder.path() / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> MenuRun::readFile(std::string_view name) const {
  const auto path = resolveDosName(folder.path(), name);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Running out of script leaves the program by an exception, so `status` keeps its earlier value,
// -1 on a first run.
bool MenuRun::run() {
  try {
    status = runProgram(console, [&] { program.run(); });
    return true;
  } catch (const ScriptExhausted&) {
    return false;
  }
}

// Columns count from 1: index 1 is column 2 and index 78 is column 79. Row 1 stays blank.
std::string frameRow(int row) {
  std::string text(80, ' ');
  if (row == 2 || row == 25) {
    text[1] = row == 2 ? '\xC9' : '\xC8';
    for (int c = 2; c < 78; ++c) text[static_cast<std::size_t>(c)] = '\xCD';
    text[78] = row == 2 ? '\xBB' : '\xBC';
  } else if (row >= 3 && row <= 24) {
    text[1] = '\xBA';
    text[78] = '\xBA';
  }
  return text;
}

// Text running past column 80 would lengthen the row, so it would no longer match a screen row.
std::string overlay(std::string row, int column, std::string_view text) {
  row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return row;
}

std::vector<std::string> helpBoxRows() {
  const std::string rule(20, '\xC4');
  return {
      "\xDA" + rule + "\xBF",
      "\xB3\xB2\xB2\xB1\xB1\xB0\xB0  HELP  \xB0\xB0\xB1\xB1\xB2\xB2\xB3",
      "\xC3" + rule + "\xB4",
      "\xB3Press the key shown \xB3",
      "\xB3   at the left of   \xB3",
      "\xB3   the selection    \xB3",
      "\xB3                    \xB3",
      "\xB3Press F1 to Set Date\xB3",
      "\xB3Press F2 to Set Time\xB3",
      "\xB3Press F3 to X Time  \xB3",
      "\xB3Press F4 to blank   \xB3",
      "\xB3Press F5 for (c)    \xB3",
      "\xC0" + rule + "\xD9",
  };
}

}  // namespace talvero::testing
