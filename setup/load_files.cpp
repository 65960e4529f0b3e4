#include "setup/setup_program.h"
#include "shared/batch_list.h"
#include "shared/menu_data.h"

namespace talvero {

// The three files are read with a failure handler set. A file that is missing or cannot be read
// is replaced by its sample contents and marked changed; nothing is shown, the user learns of it
// from the unsaved-changes check at the end. The file is closed before the next one is opened, so
// a failure part-way through one does not disturb the reading of the others.
void SetupProgram::loadFiles() {
  auto closeFile = [this] { catchFailures([this] { return files_.closeAllFiles(); }); };

  if (!catchFailures([this] { return readMenuData(files_, config); })) {
    closeFile();
    applySampleMenu(config);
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
