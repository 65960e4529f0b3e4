// The overtype field editor: the key loop in both layouts, fields read from the screen, numbers.
#include "shared/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "support/scripted_terminal.h"

namespace talvero {
namespace {

constexpr int kRow = 5;
constexpr int kColumn = 10;

// Builds a key script by chaining: type() for characters, where \r stands for Enter and \b for
// Backspace, and press() for keys without a character, such as the arrows.
struct Keys {
  std::vector<Keystroke> strokes;
  Keys& type(std::string_view text) {
    // The cast keeps characters above 127 as codes 128 to 255; where char is signed they would
    // otherwise be negative.
    for (const char c : text) strokes.push_back(Keystroke::character(static_cast<std::uint8_t>(c)));
    return *this;
  }
  Keys& press(Keystroke k) {
    strokes.push_back(k);
    return *this;
  }
};

Keys typed(std::string_view text) { return Keys().type(text); }

struct Editor {
  ScriptedTerminal terminal;
  // Must stay below terminal: members are built in the order they are declared, and the console is
  // given the terminal when it is built.
  Console console{terminal};

  // Draws `field` at the field's place in yellow on blue and edits it with the keys.
  std::string edit(const std::string& field, const Keys& keys, FieldLayout layout,
                   FieldKeys accepted = FieldKeys::any) {
    console.setColors(14, 1);
    console.setCursor(kRow, kColumn);
    console.writeText(field);
    // Writing the field moved the cursor behind it, and editing starts at the cursor, so it is put
    // back on the first cell.
    console.setCursor(kRow, kColumn);
    // All keys are queued before the editor starts, because it returns only when the field is
    // ended; a case therefore needs its \r.
    for (const Keystroke& k : keys.strokes) terminal.press(k);
    return editFieldText(console, field, layout, accepted);
  }
  std::string shown(int length) const {
    std::string text;
    for (int c = kColumn; c < kColumn + length; ++c)
      text += static_cast<char>(console.screen().at(kRow, c).character);
    return text;
  }
};

// One row of a key table. The result is compared with the returned text and with the cells on the
// screen, so the two cannot drift apart unnoticed.
struct KeyCase {
  const char* what;
  std::string field;
  Keys keys;
  FieldKeys accepted;
  std::string result;
  int cursor;  // cell of the field under the cursor at the end, from 0
};

TEST(FieldEditor, GeneralLayoutKeyTable) {
  // Typing overwrites and steps right but stops on the last cell: in three cells, 12345 puts 1 and
  // 2 in place, then 3, 4 and 5 one over the other, giving 125. Moving back erases nothing: after
  // abc in four cells, two Backspaces lead to cell 1, X gives aXc, and the cursor ends on cell 2.
  // Refused characters do not move the cursor, so the Q or quote after them lands on the first
  // cell. Esc is among them, as these calls do not ask for it.
  const std::vector<KeyCase> cases = {
      {"Enter at once", "abc", typed("\r"), FieldKeys::any, "abc", 0},
      {"overtype the first of two", "11", typed("3\r"), FieldKeys::any, "31", 1},
      {"a digit and a blank", "11", typed("3 \r"), FieldKeys::any, "3 ", 1},
      {"typing past the end replaces the last", "   ", typed("12345\r"), FieldKeys::any, "125", 2},
      {"Backspace moves left without erasing", "    ", typed("abc\b\bX\r"), FieldKeys::any, "aXc ",
       2},
      {"Left arrow like Backspace", "abc",
       typed("xy").press(keys::left()).press(keys::left()).type("Z\r"), FieldKeys::any, "Zyc", 1},
      {"Backspace and Left at the first cell", "abc", typed("\b").press(keys::left()).type("X\r"),
       FieldKeys::any, "Xbc", 1},
      {"Right arrow skips characters", "abc",
       Keys().press(keys::right()).press(keys::right()).type("X\r"), FieldKeys::any, "abX", 2},
      {"Right arrow at the last cell does nothing", "abc",
       Keys()
           .press(keys::right())
           .press(keys::right())
           .press(keys::right())
           .press(keys::right())
           .type("X\r"),
       FieldKeys::any, "abX", 2},
      {"other extended keys change nothing", "abc",
       Keys()
           .press(keys::up())
           .press(keys::down())
           .press(keys::home())
           .press(keys::end())
           .press(keys::insert())
           .press(keys::del())
           .press(keys::pageUp())
           .press(keys::f(6))
           .press(keys::shiftF(2))
           .type("Z\r"),
       FieldKeys::any, "Zbc", 1},
      {"texts of the menu data file take no double quote and no control character", "abc",
       typed("\"\x01\x1b\x1aQ\r"), FieldKeys::menuText, "Qbc", 1},
      {"batch lines take double quotes but no control character", "abc", typed("\x01\"\r"),
       FieldKeys::printable, "\"bc", 1},
      {"any character where every key counts", "abc", typed("\x01\r"), FieldKeys::any,
       "\x01"
       "bc",
       1},
      {"characters above 127", "ab", typed("\xb3\xff\r"), FieldKeys::menuText, "\xb3\xff", 1},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Editor editor;
    EXPECT_EQ(editor.edit(c.field, c.keys, FieldLayout::general, c.accepted), c.result);
    EXPECT_EQ(editor.shown(static_cast<int>(c.field.size())), c.result);
    EXPECT_EQ(editor.console.cursorRow(), kRow);
    EXPECT_EQ(editor.console.cursorColumn(), kColumn + c.cursor);
  }
}

// Where the caller asks for it, Esc ends the field as Enter does, keeping what was typed, and says
// so; the keys after it are left unread.
TEST(FieldEditor, EscEndsTheFieldWhereTheCallerTakesIt) {
  ScriptedTerminal terminal;
  Console console(terminal);
  console.setCursor(3, 10);
  console.writeText("abcd");
  console.setCursor(3, 10);
  terminal.type("XY\x1bZ");
  bool escaped = false;
  EXPECT_EQ(editFieldAtCursor(console, 4, FieldKeys::menuText, &escaped), "XYcd");
  EXPECT_TRUE(escaped);
  // The Z behind Esc must still be waiting. Reading it here also takes it out of the way of the
  // second edit.
  EXPECT_EQ(console.readKey(), "Z");
  escaped = false;
  terminal.type("Q\r");
  // The second edit takes its text from the screen, where the first left XYcd, so Q gives QYcd.
  console.setCursor(3, 10);
  EXPECT_EQ(editFieldAtCursor(console, 4, FieldKeys::menuText, &escaped), "QYcd");
  EXPECT_FALSE(escaped);
}

TEST(FieldEditor, EchoInTheCurrentColour) {
  Editor editor;
  editor.console.setColors(7, 0);
  editor.console.setCursor(kRow, kColumn);
  editor.terminal.type("A\r");
  // The field's text is passed in but was never drawn. The result is Ay, while the second cell
  // stays blank: this function echoes the typed characters and leaves drawing the field to its
  // caller.
  EXPECT_EQ(editFieldText(editor.console, "xy", FieldLayout::general), "Ay");
  EXPECT_EQ(editor.console.screen().at(kRow, kColumn), (Cell{'A', 0x07}));
  EXPECT_EQ(editor.console.screen().at(kRow, kColumn + 1).character, ' ');
}

TEST(FieldEditor, DateTimeLayoutKeyTable) {
  // Cells 2 and 5 hold the separators and are stepped over in both directions, so the cursor
  // visits 0, 1, 3, 4, 6 and 7. Four Right arrows lead to cell 6, Backspace goes to 4, and typing
  // 9 there turns 25 into 29 and moves on to 6. The value is not judged: month 17 is accepted, and
  // the time form takes letters in the same cells.
  const std::vector<KeyCase> cases = {
      {"typing jumps over both separators", "12/25/85", typed("010186\r"), FieldKeys::any,
       "01/01/86", 7},
      {"the time form", "10:00 am", typed("0945pm\r"), FieldKeys::any, "09:45 pm", 7},
      {"Backspace from the year lands on the day", "12/25/85",
       Keys()
           .press(keys::right())
           .press(keys::right())
           .press(keys::right())
           .press(keys::right())
           .type("\b9\r"),
       FieldKeys::any, "12/29/85", 6},
      {"Backspace from the day lands on the month", "12/25/85", typed("12\b7\r"), FieldKeys::any,
       "17/25/85", 3},
      {"Right arrow at the last cell does nothing", "12/25/85",
       typed("1225")
           .press(keys::right())
           .press(keys::right())
           .press(keys::right())
           .press(keys::right())
           .type("6\r"),
       FieldKeys::any, "12/25/86", 7},
      {"Enter at once", "12/25/85", typed("\r"), FieldKeys::any, "12/25/85", 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Editor editor;
    EXPECT_EQ(editor.edit(c.field, c.keys, FieldLayout::dateTime, c.accepted), c.result);
    EXPECT_EQ(editor.shown(8), c.result);
    EXPECT_EQ(editor.console.cursorColumn(), kColumn + c.cursor);
  }
}

TEST(FieldEditor, FieldAtCursorSwapsItsColoursWhileEditing) {
  ScriptedTerminal terminal;
  Console console(terminal);
  console.setColors(7, 1);  // white on blue
  console.setCursor(3, 20);
  console.writeText("HELLO   ");
  // These colours differ from those of the field's cells, so the checks can tell that the swap
  // starts from the cells and not from the current setting.
  console.setColors(14, 4);  // whatever was set before
  console.setCursor(3, 20);
  std::vector<int> attributesWhileEditing;
  bool visibleWhileEditing = false;
  // Runs at the first key read, the moment when the field is ready but nothing has been typed;
  // after the call the swapped colours are gone.
  terminal.atRead(1, [&] {
    for (int c = 20; c < 28; ++c) attributesWhileEditing.push_back(console.cellAttribute(3, c));
    visibleWhileEditing =
        console.cursorVisible() && console.cursorRow() == 3 && console.cursorColumn() == 20;
  });
  terminal.type("J\r");
  EXPECT_EQ(editFieldAtCursor(console, 8), "JELLO   ");
  EXPECT_EQ(attributesWhileEditing, std::vector<int>(8, 0x71));  // blue on white
  EXPECT_TRUE(visibleWhileEditing);
  // The attribute holds the background in its upper four bits and the foreground in the lower, so
  // 0x17 becomes 0x71 during editing and must be 0x17 again in all eight cells, the retyped first
  // one included.
  for (int c = 20; c < 28; ++c) EXPECT_EQ(console.screen().at(3, c).attribute, 0x17) << c;
  EXPECT_EQ(console.screen().at(3, 20).character, 'J');
  // The current colours are left as those of the field, 7 on 1, and not as the 14 on 4 set before
  // the call; code that draws afterwards has to set its own.
  EXPECT_EQ(console.foreground(), 7);
  EXPECT_EQ(console.background(), 1);
  EXPECT_FALSE(console.cursorVisible());
}

TEST(FieldEditor, FieldAtCursorTakesItsTextFromTheScreen) {
  ScriptedTerminal terminal;
  Console console(terminal);
  console.setCursor(1, 12);
  console.writeText("TITLE");
  console.setCursor(1, 12);
  terminal.type("\r");
  // The field always comes back at its full length: 5 characters from the screen and 55 blanks for
  // the empty cells behind them. Trimming is left to the caller.
  EXPECT_EQ(editFieldAtCursor(console, 60), "TITLE" + std::string(55, ' '));
}

// A field given its text edits that text, whatever its cells showed, in the swapped colours of its
// first cell, and leaves it on the screen.
TEST(FieldEditor, FieldGivenItsTextIgnoresWhatTheScreenShows) {
  ScriptedTerminal terminal;
  Console console(terminal);
  console.setColors(14, 1);
  console.setCursor(20, 20);
  console.writeText("\xC4\xC4\xC4\xC4\xC4\xC4");
  console.setCursor(20, 20);
  std::string shownWhileEditing;
  // At the first key read the text must already stand over the line characters. Enter is the only
  // key, so the editor drew it itself, which editFieldText() does not do.
  terminal.atRead(1, [&] {
    for (int c = 20; c < 26; ++c)
      shownWhileEditing += static_cast<char>(console.cellCharacter(20, c));
  });
  terminal.type("\r");
  EXPECT_EQ(editTextAtCursor(console, "ABC   "), "ABC   ");
  EXPECT_EQ(shownWhileEditing, "ABC   ");
  // Foreground 14 on background 1 makes 0x1E, so the colours are swapped back after editing here
  // as well.
  EXPECT_EQ(console.screen().at(20, 20).attribute, 0x1E);
  EXPECT_EQ(console.screen().at(20, 22).character, 'C');
  EXPECT_EQ(console.screen().at(20, 23).character, ' ');
}

TEST(FieldEditor, NumbersReadFromAField) {
  struct Case {
    const char* shown;
    const char* keys;
    std::optional<int> value;
  };
  // Blanks are skipped wherever they stand, so "1 5" is 15, and a field of blanks is 0. Reading
  // stops at a character that cannot belong to the number: "1x" is 1. The prefix &H marks a
  // hexadecimal number, so &HF is 15. 9E9 means 9 times ten to the ninth, too large for the
  // result, and gives no value instead of a cut-off one.
  const Case cases[] = {
      {"10 ", "7 \r", 7},
      {"10 ", "\r", 10},
      {"   ", "1x\r", 1},
      {"   ", "1 5\r", 15},
      {"   ", "\r", 0},
      {"   ", "-5\r", -5},
      {"   ", "9E9\r", std::nullopt},
      {"   ", "&HF\r", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScriptedTerminal terminal;
    Console console(terminal);
    console.setCursor(10, 40);
    console.writeText(c.shown);
    console.setCursor(10, 40);
    terminal.type(c.keys);
    EXPECT_EQ(readNumberAtCursor(console, 3), c.value);
    EXPECT_FALSE(terminal.ended());  // a number out of range does not end the program
  }
}

// Only the blank character counts: a tab ends the trimming, so a tab followed by a blank keeps the
// tab. Leading and inner blanks stay, and a text of blanks alone becomes empty.
TEST(TrimTrailingBlanks, OnlyTheBlanksAtTheEndGo) {
  EXPECT_EQ(trimTrailingBlanks("MENU  "), "MENU");
  EXPECT_EQ(trimTrailingBlanks("      "), "");
  EXPECT_EQ(trimTrailingBlanks(""), "");
  EXPECT_EQ(trimTrailingBlanks("  A B  "), "  A B");
  EXPECT_EQ(trimTrailingBlanks("A\t "), "A\t");
}

}  // namespace
}  // namespace talvero
