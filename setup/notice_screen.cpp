/*
 * Draws the start-up notice from a fixed table, adds what loading found wrong with the data file,
 * and waits for one key. The warnings depend on colorsRepaired and dataDamagedAt, so loadFiles()
 * must run first, as it does in run(). The key is read last, so a reset by "%" does not recolour
 * the notice already drawn.
 */
#include <string>

#include "setup/setup_program.h"

namespace talvero {
namespace {

// Rows 17 and 18 stay free in this table because the warnings are written there.
constexpr PlacedText kNotice[] = {
    {kTitleColor, 6, 34, "TALVERO"},
    {kTitleColor, 8, 20, "Copyright (c) 2026 The TALVERO project"},
    {kTextColor, 11, 10, "If TALVERO is useful to you, please share it with others, and send"},
    {kTextColor, 12, 10, "your improvements to the TALVERO project so that everyone gains."},
    {kTextColor, 14, 30, "TALVERO is made by"},
    {kTextColor, 15, 30, "The TALVERO project"},
    {kTextColor, 16, 30, "and its contributors"},
    {kTextColor, 19, 10, "Permission is granted, free of charge, to use, copy, modify, merge,"},
    {kTextColor, 20, 10, "publish, distribute, sublicense and sell copies, provided that the"},
    {kTextColor, 21, 10, "copyright notice and this permission notice are kept in all copies."},
    {kTextColor, 22, 10, "THE SOFTWARE IS PROVIDED AS IS, WITHOUT WARRANTY OF ANY KIND."},
};

}  // namespace

// Shown once after loading. Any key ends it; "%" also resets the colours to white on black with
// high-intensity white titles (this alone does not mark the data file changed).
void SetupProgram::showNoticeScreen() {
  drawFrame();
  writeTexts(kNotice);
  if (colorsRepaired) {
    textColor(config.colors.foreground);
    writeAt(18, 10, "Colors out of range in TALVERO.dat were replaced by the nearest.");
  }
  // The number is only read here, not cleared: saveDataFile() needs it later to keep the damaged
  // file before replacing it.
  if (dataDamagedAt > 0) {
    textColor(config.colors.help);
    writeAt(17, 10,
            "TALVERO.DAT is damaged at record " + std::to_string(dataDamagedAt) +
                ", so this is the sample menu.");
    writeAt(18, 10, "Saving it keeps the damaged file as TALVERO.BAK.");
  }
  textColor(config.colors.help);
  console_.setCursor(24, 25, 1);
  console_.writeText("Press any key to continue ...");

  if (waitForKey(console_) == "%") {
    // This changes config in memory only; the disk gets it when the data file is next saved.
    config.colors.foreground = 7;
    config.colors.background = 0;
    config.colors.border = 0;
    config.colors.title = 15;
    config.colors.help = 7;
    config.colors.prompt = 15;
  }
}

}  // namespace talvero
