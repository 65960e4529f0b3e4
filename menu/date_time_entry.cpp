// Date and time entry on the message line: an 8-cell field at row 23, column 45, asked again
// until the system accepts what was typed.
#include <cctype>
#include <string>

#include "console/number_text.h"
#include "menu/menu_program.h"
#include "shared/field_editor.h"

namespace talvero {
namespace {

constexpr int kFieldRow = 23;
constexpr int kFieldColumn = 45;

// "mm-dd-yyyy" as "mm/dd/yy".
std::string dateField(const std::string& date) {
  return date.substr(0, 2) + "/" + date.substr(3, 2) + "/" + date.substr(8, 2);
}

// The number that two characters form: blanks skipped, an optional sign, then digits.
int leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int value = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + (text[i++] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

void MenuProgram::enterDate() {
  do {
    state.entryFailed = false;
    openMessageLine();
    console_.writeText("Please Enter Date:  ");
    console_.setColors(config.colors.foreground);
    console_.setCursor(kFieldRow, kFieldColumn);
    const std::string field = dateField(console_.dateText());
    console_.writeText(field);
    console_.setCursor(kFieldRow, kFieldColumn, 1);
    const std::string entered = editFieldText(console_, field, FieldLayout::dateTime, FieldKeys::printable);
    // The text accepted as shown sets nothing: the clock keeps running as it was.
    if (entered == field) break;
    // A refused date runs the error mark, which sets entry failed.
    console_.setDate(entered);
  } while (state.entryFailed);
  clearMessageLine(41);
  // The new date reaches row 1 even while the clock is hidden.
  console_.setCursor(1, 2);
  console_.writeLine(console_.dateText());
}

void MenuProgram::enterTime() {
  do {
    state.entryFailed = false;
    openMessageLine();
    console_.writeText("Please Enter Time:  ");
    console_.setColors(config.colors.foreground);
    console_.setCursor(kFieldRow, kFieldColumn);
    const std::string field = clockText();
    console_.writeLine(field);
    console_.setCursor(kFieldRow, kFieldColumn, 1);
    const std::string entered = editFieldText(console_, field, FieldLayout::dateTime, FieldKeys::printable);
    // The time accepted as shown (its minute, without seconds) would put the clock back.
    if (entered == field) break;
    console_.setTime(toTwentyFourHour(entered));
  } while (state.entryFailed);
  clearMessageLine(43);
}

std::string MenuProgram::toTwentyFourHour(std::string_view field) {
  std::string text(field);
  if (text.size() < 5) return text;
  const std::string_view suffix = std::string_view(text).substr(text.size() - 2);
  if (suffix == "pm" || suffix == "PM") {
    const int hour = leadingNumber(std::string_view(text).substr(0, 2));
    if (hour != 12) {
      const std::string shifted = signedNumberText(hour + 12);
      text.replace(0, 2, shifted.substr(shifted.size() - 2));
    }
  } else if (suffix == "am" || suffix == "AM") {
    if (text.starts_with("12")) text.replace(0, 2, "00");
  } else {
    // Any other ending goes to the system as it stands, which refuses it.
    return text;
  }
  return text.substr(0, 5);
}

}  // namespace talvero
