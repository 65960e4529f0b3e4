#include "shell/host/line_editor.h"

#include <gtest/gtest.h>

#include "console/scan_codes.h"

namespace talvero::shell {
namespace {

// Keys in a short notation: a character stands for itself; <F1> to <F9>, <AltF7>, <^Z>, <Esc>,
// <BS>, <Left>, <Right>, <Ins>, <Del>, <Up>, <Down> and <CR> for the keys.
std::vector<Keystroke> keysOf(std::string_view text) {
  static const std::pair<std::string_view, Keystroke> named[] = {
      {"<F1>", Keystroke::extended(scan::kF1)},      {"<F3>", Keystroke::extended(scan::f(3))},
      {"<F2>", Keystroke::extended(scan::f(2))},     {"<F4>", Keystroke::extended(scan::f(4))},
      {"<F5>", Keystroke::extended(scan::f(5))},     {"<F6>", Keystroke::extended(scan::f(6))},
      {"<F7>", Keystroke::extended(scan::f(7))},     {"<F8>", Keystroke::extended(scan::f(8))},
      {"<F9>", Keystroke::extended(scan::f(9))},     {"<AltF7>", Keystroke::extended(scan::altF(7))},
      {"<^Z>", Keystroke::character(26)},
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
      // F2 x copies the template up to the next x, F4 x skips it up to there.
      {"copy a.txt b.txt<CR><F2>.<CR>", {"copy a.txt b.txt", "copy a"}},
      {"copy a.txt b.txt<CR><F2>.<F2>.<CR>", {"copy a.txt b.txt", "copy a.txt b"}},
      {"copy a.txt b.txt<CR><F2>w<CR>", {"copy a.txt b.txt", ""}},         // no w: nothing
      {"copy a.txt b.txt<CR><F2><Up>x<CR>", {"copy a.txt b.txt", "x"}},    // F2 wants a character
      {"copy a.txt b.txt<CR><F4>b<F3><CR>", {"copy a.txt b.txt", "b.txt"}},
      {"copy a.txt b.txt<CR>type <F4>a<F3><CR>", {"copy a.txt b.txt", "type a.txt b.txt"}},
      {"copy a.txt b.txt<CR><F4>w<F3><CR>", {"copy a.txt b.txt", "copy a.txt b.txt"}},
      // F5 makes the line so far the template.
      {"dir<CR>type x.txt<F5><F1><F1><F1><F1><F1>y.txt<CR>", {"dir", "type y.txt"}},
      // F6 and Ctrl+Z type the end-of-file byte.
      {"abc<F6><CR>x<^Z><CR>", {"abc\x1a", "x\x1a"}},
      {"a<^Z><BS>b<CR>", {"ab"}},
      // F8 brings back the last line that begins as typed, then the one before.
      {"dir a<CR>type b<CR>dir c<CR>di<F8><CR>", {"dir a", "type b", "dir c", "dir c"}},
      {"dir a<CR>type b<CR>dir c<CR>di<F8><F8><CR>", {"dir a", "type b", "dir c", "dir a"}},
      {"dir a<CR>type b<CR>dir c<CR>di<F8><F8><F8><CR>", {"dir a", "type b", "dir c", "dir c"}},
      {"dir a<CR>TY<F8><CR>", {"dir a", "TY"}},               // none begins so: the line stays
      {"Dir a<CR>dI<F8><CR>", {"Dir a", "Dir a"}},             // without regard to case
      // F9 asks for a line by its number.
      {"one<CR>two<CR><F9>1<CR><CR>", {"one", "two", "one"}},
      {"one<CR>two<CR>x<F9>3<BS>2<CR><CR>", {"one", "two", "two"}},
      {"one<CR>two<CR><F9>9<CR>z<CR>", {"one", "two", "z"}},  // no such line
      {"one<CR><F9>1<Esc>y<CR>", {"one", "y"}},
      {"<F9>7<CR>", {"7"}},                                     // no lines yet: F9 does nothing
      // Alt+F7 forgets the lines entered.
      {"one<CR>two<CR><AltF7><Up><F8><CR>", {"one", "two", ""}},
      {"one<CR><AltF7><F3><CR>", {"one", "one"}},               // the template stays
  };
  for (const auto& c : cases) EXPECT_EQ(type(c.keys).first, c.lines) << c.keys;
}

TEST(LineEditor, TheTerminalSeesEachChangeOfTheLine) {
  EXPECT_EQ(type("vex<BS>r<CR>").second, "vex\b \br\r\n");
  EXPECT_EQ(type("cls<Esc>ver<CR>").second, "cls\\\r\nver\r\n");
  EXPECT_EQ(type("abc<CR>x<Up><CR>").second, "abc\r\nx\b \babc\r\n");
  EXPECT_EQ(type("a<^Z><BS><F6><CR>").second, "a^Z\b \b\b \b^Z\r\n");
  EXPECT_EQ(type("dir<CR>ty<F5>").second, "dir\r\nty@\r\n");
  std::string back;  // "Line number: 1" taken back
  for (int i = 0; i < 14; ++i) back += "\b \b";
  EXPECT_EQ(type("one<CR>x<F9>1<CR>").second, "one\r\nx\b \bLine number: 1" + back + "one");
}

// F7 lists the lines entered by number; the prompt and the line so far come again after it.
TEST(LineEditor, F7ListsTheLinesAndTheLineComesBack) {
  LineEditor editor;
  std::string shown;
  for (const Keystroke& key : keysOf("dir<CR>")) editor.key(key);
  editor.start();
  for (const Keystroke& key : keysOf("type a<^Z><CR>")) editor.key(key);
  editor.start();
  LineEditor::Step step;
  for (const Keystroke& key : keysOf("co<F7>")) step = editor.key(key);
  EXPECT_EQ(step.echo, "\r\n1: dir\r\n2: type a^Z\r\n");
  EXPECT_TRUE(step.redraw);
  EXPECT_EQ(editor.shown(), "co");
  editor.start();
  EXPECT_FALSE(LineEditor().key(keysOf("<F7>").front()).redraw);  // nothing to list
}

}  // namespace
}  // namespace talvero::shell
