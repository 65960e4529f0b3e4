#include <algorithm>
#include <cstdint>

#include "setup/setup_program.h"
#include "shared/batch_list.h"
#include "shared/menu_data.h"

namespace talvero {
namespace {

// The colours that the screen takes: text colours 0 to 31 (16 and up blinking), background and
// border 0 to 15. A value outside becomes the nearest of them. True when one was changed.
bool repairColors(ColorScheme& colors) {
  const auto nearest = [](std::int16_t& value, std::int16_t highest) {
    const std::int16_t repaired = std::clamp<std::int16_t>(value, 0, highest);
    const bool changed = repaired != value;
    value = repaired;
    return changed;
  };
  bool changed = false;
  for (std::int16_t* text : {&colors.foreground, &colors.title, &colors.prompt, &colors.help})
    changed = nearest(*text, 31) || changed;
  for (std::int16_t* area : {&colors.background, &colors.border})
    changed = nearest(*area, 15) || changed;
  return changed;
}

}  // namespace

// The three files are read with a failure handler set. A file that is missing or cannot be read
// is replaced by its sample contents and marked changed; a missing one is named only by the
// unsaved-changes check at the end, a damaged data file also by the notice screen. The file is closed before the next one is opened, so
// a failure part-way through one does not disturb the reading of the others.
void SetupProgram::loadFiles() {
  auto closeFile = [this] { catchFailures([this] { return files_.closeAllFiles(); }); };

  int damagedAt = 0;
  if (!catchFailures([this, &damagedAt] { return readMenuData(files_, config, &damagedAt); })) {
    closeFile();
    applySampleMenu(config);
    flags.dataChanged = true;
    dataDamagedAt = damagedAt;
  } else if (repairColors(config.colors)) {
    // A file that this program could not show is still opened, so that it can be mended.
    colorsRepaired = true;
    flags.dataChanged = true;
  }
  if (!catchFailures([this] { return readBatchList(files_, "MENU.BAT", config.controlBatch); })) {
    closeFile();
    config.controlBatch = sampleControlBatch();
    flags.controlChanged = true;
  }
  if (!catchFailures(
          [this] { return readBatchList(files_, "AUTOEXEC.BAT", config.startupBatch); })) {
    closeFile();
    config.startupBatch = sampleStartupBatch();
    flags.startupChanged = true;
  }
}

}  // namespace talvero
