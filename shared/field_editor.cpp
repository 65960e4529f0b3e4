// The overtype field editor: the key loop in its two layouts, and the field read from the screen.
#include "shared/field_editor.h"

#include <string>
#include <utility>

#include "console/scan_codes.h"
#include "shared/wait_for_key.h"
#include "textfile/text_files.h"

namespace talvero {

namespace {

constexpr char kEnter = 13;
constexpr char kEscape = 27;
constexpr char kBackspace = 8;
constexpr char kCursorRight = 28;
constexpr char kCursorLeft = 29;
constexpr char kQuote = 34;
constexpr char kRightScan = static_cast<char>(scan::kRight);
constexpr char kLeftScan = static_cast<char>(scan::kLeft);

// The date/time layout: eight cells, of which the 3rd and 6th are separators.
constexpr std::size_t kDateTimeWidth = 8;
constexpr std::size_t kFirstSeparator = 3;
constexpr std::size_t kSecondSeparator = 6;

bool accepted(unsigned char c, FieldKeys keys) {
  switch (keys) {
    case FieldKeys::any: return true;
    case FieldKeys::printable: return c >= 32;
    case FieldKeys::menuText: return c >= 32 && c != kQuote;
  }
  return true;
}

void moveCursor(Console& console, char direction) { console.writeText(std::string(1, direction)); }

// Where p lands after it moved one cell right (by a character or the Right arrow).
std::size_t afterRight(Console& console, std::size_t p, std::size_t width, FieldLayout layout) {
  if (layout == FieldLayout::dateTime && (p == kFirstSeparator || p == kSecondSeparator)) {
    moveCursor(console, kCursorRight);
    return p + 1;
  }
  if (p > width) {
    moveCursor(console, kCursorLeft);
    return width;
  }
  return p;
}

// Where p lands after it moved one cell left (by Backspace or the Left arrow).
std::size_t afterLeft(Console& console, std::size_t p, FieldLayout layout) {
  if (layout == FieldLayout::dateTime && (p == kFirstSeparator || p == kSecondSeparator)) {
    moveCursor(console, kCursorLeft);
    return p - 1;
  }
  return p;
}

}  // namespace

std::string editFieldText(Console& console, std::string field, FieldLayout layout, FieldKeys keys,
                          bool* escaped) {
  if (layout == FieldLayout::dateTime) field.resize(kDateTimeWidth, ' ');
  const std::size_t width = field.size();
  std::size_t p = 1;
  for (;;) {
    const std::string key = waitForKey(console);
    if (key.size() == 1 && key[0] == kEnter) return field;
    if (escaped != nullptr && key.size() == 1 && key[0] == kEscape) {
      *escaped = true;
      return field;
    }
    if (key.size() == 2 && key[0] == '\0' && key[1] == kRightScan) {
      moveCursor(console, kCursorRight);
    } else if ((key.size() == 1 && key[0] == kBackspace) ||
               (key.size() == 2 && key[0] == '\0' && key[1] == kLeftScan)) {
      // Backspace moves left without erasing.
      if (p > 1) {
        moveCursor(console, kCursorLeft);
        p = afterLeft(console, p - 1, layout);
      }
      continue;
    } else if (key.size() != 1 || width == 0 ||
               !accepted(static_cast<unsigned char>(key[0]), keys)) {
      continue;
    } else {
      field[p - 1] = key[0];
      console.writeText(key);
    }
    p = afterRight(console, p + 1, width, layout);
  }
}

std::string fieldTextAtCursor(Console& console, int width, Where where) {
  const int row = console.cursorRow();
  const int column = console.cursorColumn();
  std::string field;
  for (int i = 0; i < width; ++i)
    field += static_cast<char>(console.cellCharacter(row, column + i, where));
  return field;
}

std::string editFieldAtCursor(Console& console, int width, FieldKeys keys, bool* escaped,
                              Where where) {
  return editTextAtCursor(console, fieldTextAtCursor(console, width, where), keys, escaped, where);
}

std::string editTextAtCursor(Console& console, std::string text, FieldKeys keys, bool* escaped,
                             Where where) {
  const int row = console.cursorRow();
  const int column = console.cursorColumn();
  // The field's colours come from its first cell and are swapped while it is edited.
  const int attribute = console.cellAttribute(row, column, where);
  const int foreground = attribute & 0x0F;
  const int background = attribute >> 4;
  console.setColors(background, foreground, where);
  console.writeText(text);
  console.setCursor(row, column, 1, where);
  text = editFieldText(console, std::move(text), FieldLayout::general, keys, escaped);
  console.setCursor(row, column, 0, where);
  console.setColors(foreground, background, where);
  console.writeText(text);
  return text;
}

std::optional<int> readNumberAtCursor(Console& console, int width, bool* escaped, Where where) {
  const std::optional<std::int16_t> number =
      readNumberRule(editFieldAtCursor(console, width, FieldKeys::menuText, escaped, where));
  if (!number) return std::nullopt;
  return *number;
}

}  // namespace talvero
