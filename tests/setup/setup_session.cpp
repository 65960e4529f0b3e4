/*
 * Drives the setup program from scripted keys, with a temporary folder for its files and a console
 * whose screen can be read back. A test puts its files and queues its keys first, then calls
 * run(), which hands over control until the program ends or the script is used up. Screen, flags
 * and files belong to the session, so they can be checked after either outcome. Files are stored
 * under the exact name given but looked up by DOS name, so TALVERO.DAT is found as talvero.dat.
 */
#include "tests/setup/setup_session.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace talvero::testing {

std::string sampleDataEndingWith(std::string_view endRecord) {
  const std::string lastLine = " 99  10 2 14 \"Please enter your selection: \"\r\n\x1a";
  // Cuts by length alone, so the sample must end in a record exactly as long as lastLine, counting
  // its CR LF and end byte.
  std::string data = kSampleDataFile.substr(0, kSampleDataFile.size() - lastLine.size());
  return data + std::string(endRecord) + "\r\n\x1a";
}

SetupSession::SetupSession() { term.setIdleLimitMs(3000); }

bool SetupSession::run() {
  try {
    runProgram(console, [this] { program.run(); });
    return true;
  } catch (const ScriptExhausted&) {
    return false;
  }
}

void SetupSession::putSampleFiles() {
  put("TALVERO.DAT", kSampleDataFile);
  put("MENU.BAT", kSampleMenuBat);
  put("AUTOEXEC.BAT", kSampleAutoexecBat);
}

void SetupSession::put(std::string_view name, std::string_view bytes) {
  std::ofstream out(folder.path() / std::string(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool SetupSession::exists(std::string_view name) const {
  const auto path = resolveDosName(folder.path(), name);
  return path && std::filesystem::exists(*path);
}

std::string SetupSession::bytes(std::string_view name) const {
  const auto path = resolveDosName(folder.path(), name);
  // A marker comes back in place of the contents, so a failed comparison prints why there was
  // nothing to read.
  if (!path) return "<no DOS name>";
  std::ifstream in(*path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SetupSession::text(int row, int column, int length) const {
  return rowText(console.screen(), row, column, length);
}

int SetupSession::attr(int row, int column) const {
  return console.screen().at(row, column).attribute;
}

int SetupSession::ch(int row, int column) const {
  return console.screen().at(row, column).character;
}

void SetupSession::enters(int n) {
  for (int i = 0; i < n; ++i) term.press(keys::enter());
}

std::vector<std::string> boxRows(int width, std::string_view title,
                                 const std::vector<std::string>& texts) {
  // The width counts both side borders and must be at least 2; each text must fill width - 2
  // cells. A width of 53 leaves 51 cells, 30 for shading and 21 for the title; other widths shade
  // 4 cells and leave width - 6 for the title.
  const auto inner = static_cast<std::size_t>(width - 2);
  const std::string line(inner, '\xC4');
  std::string bar;
  if (width == 53) {
    bar = std::string(5, '\xB2') + std::string(5, '\xB1') + std::string(5, '\xB0') +
          std::string(title) + std::string(5, '\xB0') + std::string(5, '\xB1') +
          std::string(5, '\xB2');
  } else {
    bar = "\xB2\xB2" + std::string(title) + "\xB2\xB2";
  }
  std::vector<std::string> rows = {"\xDA" + line + "\xBF", "\xB3" + bar + "\xB3",
                                   "\xC3" + line + "\xB4"};
  for (const std::string& t : texts) rows.push_back("\xB3" + t + "\xB3");
  rows.push_back("\xC0" + line + "\xD9");
  return rows;
}

void expectBox(const SetupSession& s, int row, int column, int width, std::string_view title,
               const std::vector<std::string>& texts, int attribute) {
  const std::vector<std::string> rows = boxRows(width, title, texts);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = row + static_cast<int>(i);
    // Checks the expected row first, so a title or text of the wrong length in the calling test is
    // told apart from a wrong screen.
    EXPECT_EQ(rows[i].size(), static_cast<std::size_t>(width)) << "box row " << r;
    EXPECT_EQ(s.text(r, column, width), rows[i]) << "box row " << r;
    for (int c = column; c < column + width; ++c) {
      EXPECT_EQ(s.attr(r, c), attribute) << "box cell " << r << "," << c;
    }
  }
}

}  // namespace talvero::testing
