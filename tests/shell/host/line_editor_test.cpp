#include "shell/host/line_editor.h"

#include <gtest/gtest.h>

#include "console/scan_codes.h"

namespace talvero::shell {
namespace {

// Keys in a short notation: a character stands for itself; <F1>, <F3>, <Esc>, <BS>, <Left>,
// <Right>, <Ins>, <Del>, <Up>, <Down> and <CR> for the keys.
std::vector<Keystroke> keysOf(std::string_view text) {
  static const std::pair<std::string_view, Keystroke> named[] = {
      {"<F1>", Keystroke::extended(scan::kF1)},      {"<F3>", Keystroke::extended(scan::f(3))},
      {"<Esc>", Keystroke::character(27)},           {"<BS>", Keystroke::character(8)},
      {"<Left>", Keystroke::extended(scan::kLeft)},  {"<Right>", Keystroke::extended(scan::kRight)},
      {"<Ins>", Keystroke::extended(scan::kInsert)}, {"<Del>", Keystroke::extended(scan::kDelete)},
      {"<Up>", Keystroke::extended(scan::kUp)},      {"<Down>", Keystroke::extended(scan::kDown)},
      {"<CR>", Keystroke::character('\r')},
  };
  std::vector<Keystroke> out;
  while (!text.empty()) {
    bool found = false;
    for (const auto& [name, key] : named) {
      if (text.starts_with(name)) {
        out.push_back(key);
        text.remove_prefix(name.size());
        found = true;
        break;
      }
    }
    if (found) continue;
    out.push_back(Keystroke::character(static_cast<std::uint8_t>(text.front())));
    text.remove_prefix(1);
  }
  return out;
}

// Types the lines one after the other (each ends with its <CR>); the lines entered and what the
// terminal was shown.
std::pair<std::vector<std::string>, std::string> type(std::string_view keys) {
  LineEditor editor;
  editor.start();
  std::vector<std::string> lines;
  std::string shown;
  for (const Keystroke& key : keysOf(keys)) {
    const auto step = editor.key(key);
    shown += step.echo;
    if (step.done) {
      lines.push_back(editor.line());
      editor.start();
    }
  }
  return {lines, shown};
}

TEST(LineEditor, TemplateKeysAndHistoryAsDos) {
  struct Case {
    std::string keys;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"ver<CR>", {"ver"}},
      {"verx<BS><CR>", {"ver"}},
      {"verx<Left><CR>", {"ver"}},
      {"dir a.txt<CR><F3><CR>", {"dir a.txt", "dir a.txt"}},
      {"dir a.txt<CR><F1><F1><F1><CR>", {"dir a.txt", "dir"}},
      {"dir a.txt<CR><Right><Right><CR>", {"dir a.txt", "di"}},
      {"dir a.txt<CR>type<F3><CR>", {"dir a.txt", "typea.txt"}},    // typing covers the template
      {"dir a.txt<CR>type<Ins> <F3><CR>", {"dir a.txt", "type a.txt"}},  // Insert keeps its place
      {"dir a.txt<CR><Del><Del><Del><Ins>type<F3><CR>", {"dir a.txt", "type a.txt"}},
      {"dir<CR>cls<Esc><F3><CR>", {"dir", "dir"}},  // Esc cancels, the template stays
      {"one<CR>two<CR><Up><CR>", {"one", "two", "two"}},
      {"one<CR>two<CR><Up><Up><CR>", {"one", "two", "one"}},
      {"one<CR>two<CR><Up><Up><Down><CR>", {"one", "two", "two"}},
      {"one<CR><Up><Down>x<CR>", {"one", "x"}},
      {"<BS><Left><F1><F3><Del><Up><Down><CR>", {""}},  // nothing to take back, copy or recall
      {"a\x01\x02" "b<CR>", {"ab"}},                    // other control keys do nothing
  };
  for (const auto& c : cases) EXPECT_EQ(type(c.keys).first, c.lines) << c.keys;
}

TEST(LineEditor, TheTerminalSeesEachChangeOfTheLine) {
  EXPECT_EQ(type("vex<BS>r<CR>").second, "vex\b \br\r\n");
  EXPECT_EQ(type("cls<Esc>ver<CR>").second, "cls\\\r\nver\r\n");
  EXPECT_EQ(type("abc<CR>x<Up><CR>").second, "abc\r\nx\b \babc\r\n");
}

}  // namespace
}  // namespace talvero::shell
