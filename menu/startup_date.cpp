// The start-up date check, run when the system date reads 01-01-1980: the date kept in
// TALVERO.dte is proposed, the date and the time are asked for, and the date file is rewritten
// only when the date entered differs from the one it held.
#include <string>

#include "menu/menu_program.h"

namespace talvero {
namespace {

constexpr int kAfterDateFile = 3;
constexpr std::string_view kDateFile = "TALVERO.dte";

}  // namespace

void MenuProgram::checkStartupDate() {
  console_.setDate("01-02-80");

  // A missing, empty, unreadable or invalid date file is passed over without a message.
  std::string storedDate;
  console_.setFailureHandler([this] { console_.resumeAt(kAfterDateFile); });
  try {
    files_.openForReading(1, kDateFile);
    auto items = files_.readItems(1, {ItemKind::text});
    if (items) storedDate = std::get<std::string>(items->front());
    files_.closeAllFiles();
    console_.setDate(storedDate);
  } catch (const ResumeAt& resume) {
    if (resume.step != kAfterDateFile) throw;
  }

  console_.setFailureHandler([this] { showErrorMark(); });
  files_.closeAllFiles();  // the date file, when its reading stopped half-way
  enterDate();
  if (console_.dateText() != storedDate) {
    files_.openForWriting(1, kDateFile);
    files_.writeFileLine(1, console_.dateText());
    files_.closeAllFiles();
  }
  enterTime();
  showDateAndClock();
  showPrompt();
}

}  // namespace talvero
