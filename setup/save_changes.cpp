#include "setup/screen_text.h"
#include "setup/setup_program.h"
#include "shared/batch_list.h"
#include "shared/menu_data.h"

namespace talvero {
namespace {

constexpr PlacedText kSaveMenu[] = {
    {kTitleColor, 1, 28, "SAVE TALVERO INFORMATION"},
    {kTextColor, 6, 15, "1 - Save TALVERO.dat  -->"},
    {kTextColor, 6, 40, " This is the display, color,"},
    {kTextColor, 7, 41, "password, and selection data"},
    {kTextColor, 9, 15, "2 - Save MENU.bat     -->"},
    {kTextColor, 9, 40, " This is the control file"},
    {kTextColor, 10, 41, "necessary to run TALVERO"},
    {kTextColor, 12, 15, "3 - Save AUTOEXEC.bat -->"},
    {kTextColor, 12, 40, " This is the control file"},
    {kTextColor, 13, 41, "run at system start-up"},
    {kTextColor, 15, 15, "4 - Save all the above"},
    {kTextColor, 19, 15, "5 - Return to main menu"},
};

}  // namespace

// Choice 8: the save menu. At most one action, then back to the main menu. Every choice writes its
// files whether or not they hold changes.
void SetupProgram::saveChanges() {
  const ColorScheme& c = config.colors;
  drawFrame();
  writeTexts(kSaveMenu);
  const int choice = askChoice(5);
  console_.writeNumberLine(choice);

  bool saved = true;
  switch (choice) {
    case 1: saved = saveDataFile(); break;
    case 2: saved = saveControlBatch(); break;
    case 3: saved = saveStartupBatch(); break;
    // After a failed write the writers that follow are not run: the user reads the message and
    // tries again; the unsaved-changes check still names every file not written.
    case 4: saved = saveDataFile() && saveControlBatch() && saveStartupBatch(); break;
    default: break;
  }
  // The main menu that follows says what was written.
  constexpr std::string_view kSavedNotes[] = {
      "", "TALVERO.dat saved", "MENU.bat saved", "AUTOEXEC.bat saved",
      "TALVERO.dat, MENU.bat and AUTOEXEC.bat saved", ""};
  if (saved) savedNote_ = kSavedNotes[choice];
  if (!saved) {
    // The message must be read before the main menu covers it.
    textColor(c.prompt);
    console_.setCursor(21, 25, 0);
    console_.writeText("Press any key to return to the main menu");
    waitForKey(console_);
  }
}

// Each writer shows its blinking progress message at row 24, column 25, writes its whole file and
// clears its flag. A write that fails replaces the progress message by the reason, beeps and keeps
// the flag set; the file is replaced only by a complete new one, so the previous file stays whole.
bool SetupProgram::writeFileShowingProgress(std::string_view fileName,
                                            std::string_view progressMessage,
                                            const std::function<bool()>& write) {
  const ColorScheme& c = config.colors;
  console_.setCursor(24, 25);
  // Blinking is the colour plus 16. A help colour of 16 to 31 (only a hand-made data file holds
  // one) blinks already and is taken as it is: adding 16 would lie outside the colours and end
  // the program before the file is written.
  textColor(c.help % 16 + 16);
  console_.writeText(progressMessage);
  textColor(c.foreground);

  std::optional<Failure> failure;
  if (catchFailures(write, &failure)) return true;
  showNotSaved(fileName, failure, progressMessage.size());
  return false;
}

// The reason replaces the progress message (as long as it, at least), with a beep.
void SetupProgram::showNotSaved(std::string_view fileName, const std::optional<Failure>& failure,
                                std::size_t progressLength) {
  const ColorScheme& c = config.colors;
  std::string message = std::string(fileName) + " not saved";
  if (failure) message += ": " + std::string(failure->message());
  console_.setCursor(24, 25);
  textColor(c.help);
  console_.writeText(padTo(message, std::max(message.size(), progressLength)));
  textColor(c.foreground);
  console_.beep();
}

// Before a damaged data file is replaced, its bytes go to TALVERO.BAK (replaced only by a whole
// copy); if that fails, the data file is not written either. Kept once, the copy is not replaced
// by later saves.
bool SetupProgram::keepDamagedDataFile() {
  const ColorScheme& c = config.colors;
  constexpr std::string_view kProgress = "(Keeping TALVERO.DAT as TALVERO.BAK)";
  console_.setCursor(24, 25);
  textColor(c.help % 16 + 16);
  console_.writeText(kProgress);
  textColor(c.foreground);
  std::optional<Failure> failure;
  const bool kept =
      catchFailures([this] { return files_.copyFile("TALVERO.DAT", "TALVERO.BAK"); }, &failure);
  if (!kept && !(failure && failure->number == kFileNotFound)) {
    showNotSaved("TALVERO.BAK", failure, kProgress.size());
    return false;
  }
  dataDamagedAt = 0;
  // The progress message that follows is shorter.
  console_.setCursor(24, 25);
  console_.writeText(std::string(kProgress.size(), ' '));
  return true;
}

bool SetupProgram::saveDataFile() {
  if (dataDamagedAt > 0 && !keepDamagedDataFile()) return false;
  if (!writeFileShowingProgress("TALVERO.dat", "(Saving TALVERO.dat to disk)",
                                [this] { return writeMenuData(files_, config); })) {
    return false;
  }
  flags.dataChanged = false;
  return true;
}

bool SetupProgram::saveControlBatch() {
  if (!writeFileShowingProgress("MENU.bat", "(Saving MENU.bat to disk)    ",
                                [this] { return writeBatchList(files_, "MENU.bat", config.controlBatch); })) {
    return false;
  }
  flags.controlChanged = false;
  return true;
}

bool SetupProgram::saveStartupBatch() {
  if (!writeFileShowingProgress(
          "AUTOEXEC.bat", "(Saving AUTOEXEC.bat to disk)",
          [this] { return writeBatchList(files_, "AUTOEXEC.bat", config.startupBatch); })) {
    return false;
  }
  flags.startupChanged = false;
  return true;
}

}  // namespace talvero
