#include <functional>

#include "console/number_text.h"
#include "setup/screen_text.h"
#include "setup/setup_program.h"

namespace talvero {

namespace {
constexpr const char* kColorNames[16] = {
    "0 - Black",       "1 - Blue",        "2 - Green",        "3 - Cyan",
    "4 - Red",         "5 - Magenta",     "6 - Brown",        "7 - White",
    "8 - Gray",        "9 - Light Blue",  "10 - Light Green", "11 - Light Cyan",
    "12 - Light Red",  "13 - Light Magenta", "14 - Yellow",   "15 - High-intensity White"};
}  // namespace

// Choice 3: the six colours by number, with a chart of the sixteen text colours. Each value is
// stored as soon as it is accepted, so the background is checked against the foreground just
// entered and the title, prompt and help colours against the background just entered. A refused
// value beeps and its field is edited again.
void SetupProgram::changeColors() {
  ColorScheme& c = config.colors;
  flags.dataChanged = true;
  drawFrame();
  textColor(c.title);
  writeAt(1, 32, "TALVERO COLORS");
  textColor(c.foreground);

  struct Field {
    int row;
    const char* label;
    std::int16_t ColorScheme::*value;
    int highest;
    std::function<bool(int)> allowed;
  };
  const Field fields[] = {
      {4, "Foreground Color (0-15):", &ColorScheme::foreground, 15, [](int) { return true; }},
      {6, " Background Color (0-7):", &ColorScheme::background, 7,
       [&c](int v) { return v != c.foreground; }},
      {8, "     Border Color (0-7):", &ColorScheme::border, 7, [](int) { return true; }},
      {10, "     Title Color (0-15):", &ColorScheme::title, 15,
       [&c](int v) { return v != c.background; }},
      {12, "    Prompt Color (0-15):", &ColorScheme::prompt, 15,
       [&c](int v) { return v != c.background; }},
      {14, "      Help Color (0-15):", &ColorScheme::help, 15,
       [&c](int v) { return v != c.background; }},
  };
  for (const Field& f : fields) writeAt(f.row, 23, f.label + spacedNumberText(c.*f.value));

  for (int color = 0; color < 8; ++color) {
    const int row = 16 + color;
    textColor(color);
    writeAt(row, 12, "[X]");
    textColor(c.foreground);
    writeAt(row, 16, kColorNames[color]);
    textColor(color + 8);
    writeAt(row, 41, "[X]");
    textColor(c.foreground);
    writeAt(row, color + 8 < 10 ? 46 : 45, kColorNames[color + 8]);
  }

  drawInstructionBox({4, 1, 20, " INSTRUCTIONS ",
                      {"Enter the color   ", "number for each of", "the menu colors.  ",
                       std::string(18, ' '), "See the color     ", "chart below for a ",
                       "description of    ", "the color numbers."}});

  // After Esc the later fields keep their values, as long as the rules hold for them: one that
  // is refused is edited as any other.
  fieldsLeft_ = false;
  for (const Field& f : fields) {
    for (;;) {
      std::optional<int> value = c.*f.value;
      if (!fieldsLeft_) {
        console_.setCursor(f.row, 48);
        value = readNumberAtCursor(console_, 2, &fieldsLeft_);
      }
      if (value && *value >= 0 && *value <= f.highest && f.allowed(*value)) {
        c.*f.value = static_cast<std::int16_t>(*value);
        break;
      }
      fieldsLeft_ = false;
      console_.beep();
    }
  }
}

}  // namespace talvero
