#pragma once
// The overtype field editor through which every typed value is entered.
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace talvero {

enum class FieldLayout {
  general,   // W cells; the cursor stays on the last cell at the end
  dateTime,  // 8 cells; positions 3 and 6 are separators that the cursor jumps over
};

// Which single-character keys a field takes; refused keys are ignored.
enum class FieldKeys {
  any,        // every character
  printable,  // no control characters below 32 (batch lines, the date and time fields)
  menuText,   // also no double quote (texts that go into the menu data file)
};

// The key loop: edits `field` (exactly its length in cells, or 8 for dateTime) in place from the
// cursor until Enter, echoing each key in the current colour. Returns the edited text. Given
// `escaped`, Esc ends the field as Enter does and sets it: the user leaves the screen's fields.
std::string editFieldText(Console& console, std::string field, FieldLayout layout,
                          FieldKeys keys = FieldKeys::any, bool* escaped = nullptr);

// Edits the `width` cells from the cursor, taking text and colours from the screen; leaves the
// cursor hidden and the colours set to the field's own. Returns exactly `width` characters.
std::string editFieldAtCursor(Console& console, int width, FieldKeys keys = FieldKeys::menuText,
                              bool* escaped = nullptr, Where where = Where::current());

// The text the field of `width` cells from the cursor shows: what Enter alone would confirm.
std::string fieldTextAtCursor(Console& console, int width, Where where = Where::current());

// The same for a field whose text is `text` (its length is the width), whatever the screen shows
// in its cells: the text is drawn there first, in the swapped colours of the first cell.
std::string editTextAtCursor(Console& console, std::string text,
                             FieldKeys keys = FieldKeys::menuText, bool* escaped = nullptr,
                             Where where = Where::current());

// editFieldAtCursor, then the field read by the number rule. nullopt when the number lies outside
// -32768..32767 (the caller beeps and edits the field again).
std::optional<int> readNumberAtCursor(Console& console, int width, bool* escaped = nullptr,
                                      Where where = Where::current());

// The text without its trailing blanks (character 32 only).
std::string trimTrailingBlanks(std::string_view text);

}  // namespace talvero
