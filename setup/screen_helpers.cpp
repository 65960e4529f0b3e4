/*
 * Sets colours, places texts and reads keys for the setup screens through the shared console, with
 * colours taken from the current scheme. Both field editors share fieldsLeft_, so one Esc ends the
 * remaining fields too.
 */
#include "setup/setup_program.h"

#include <utility>

#include "setup/screen_text.h"

namespace talvero {

void SetupProgram::writeAt(int row, int column, std::string_view text, Where where) {
  console_.setCursor(row, column, where);
  console_.writeText(text);
}

void SetupProgram::textColor(int color, Where where) { console_.setColors(color, where); }

void SetupProgram::writeTexts(std::span<const PlacedText> texts, Where where) {
  // Null matches no table entry, so the first text sets its colour; kNotice sets it twice for
  // eleven texts.
  std::int16_t ColorScheme::*color = nullptr;
  for (const PlacedText& placed : texts) {
    if (placed.color != color) {
      color = placed.color;
      textColor(config.colors.*color, where);
    }
    writeAt(placed.row, placed.column, placed.text, where);
  }
}

std::string SetupProgram::editField(int width, FieldKeys keys) {
  if (fieldsLeft_) return fieldTextAtCursor(console_, width);
  return editFieldAtCursor(console_, width, keys, &fieldsLeft_);
}

std::string SetupProgram::editText(std::string text, FieldKeys keys) {
  // Returned unchanged, not read from the cells, which may show something else.
  if (fieldsLeft_) return text;
  return editTextAtCursor(console_, std::move(text), keys, &fieldsLeft_);
}

int SetupProgram::askChoice(int last) {
  textColor(config.colors.prompt);
  console_.setCursor(23, 25, 1);
  console_.writeText("Please enter your selection: ");
  int choice = keyValue(waitForKey(console_));
  // With last 5, "7", "0" and letters (value 0) all beep.
  while (choice < 1 || choice > last) {
    console_.beep();
    choice = keyValue(waitForKey(console_));
  }
  return choice;
}

}  // namespace talvero
