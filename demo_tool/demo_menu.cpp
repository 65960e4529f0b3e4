/*
 * Builds the demo menu and the guide text that describes it, both fitted to the commands the host
 * has and to the form asked for. selections() draws up the menu lines, demoMenu() puts them into a
 * configuration that starts from the sample menu, and demoGuide() words the same choices for the
 * reader. Menu and guide share small tests such as hasCalendar and hasDosPrograms, so a condition
 * changed there reaches both. hostHasCommand() stands apart and searches PATH.
 */
#include "demo_tool/demo_menu.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "shared/batch_list.h"
#include "shared/menu_data.h"

namespace talvero::demo {

namespace {

struct Selection {
  std::int16_t row;
  std::string text;
  std::string_view password;
  std::vector<std::string> commands;
};

// True exactly when one of the first two branches of calendarCommands is taken, so the menu line's
// text and its commands agree.
bool hasCalendar(const HasCommand& has) { return has("cal") || has("ncal"); }

// The calendar of this month, else DOS's own date and time (the clock that F1 and F2 set, which
// the host's `date` does not know): DATE and TIME each take the empty line as "keep it".
std::vector<std::string> calendarCommands(const HasCommand& has) {
  if (has("cal")) return {"CLS", "cal", "PAUSE", "MENU"};
  if (has("ncal")) return {"CLS", "ncal -b", "PAUSE", "MENU"};
  return {"CLS", "ECHO.|DATE", "ECHO.|TIME", "PAUSE", "MENU"};
}

// The login forms do not get less even where it is installed. guideCommand and demoGuide both ask
// here, so the hint to press q appears only when the guide opens in less.
bool pagedGuide(const HasCommand& has, DemoForm form) {
  return form == DemoForm::own && has("less");
}

std::string guideCommand(const HasCommand& has, DemoForm form) {
  if (form != DemoForm::own) return "TYPE " + std::string(kGuideName);
  return std::string(pagedGuide(has, form) ? "less " : "cat ") + std::string(kGuideName);
}

std::vector<Selection> selections(const HasCommand& has, DemoForm form) {
  std::vector<Selection> all = {
      {5, hasCalendar(has) ? "1 - This month's calendar" : "1 - Today's date and time", "",
       calendarCommands(has)},
      {7, "2 - The files in this folder", "", {"CLS", "ls -l", "PAUSE", "MENU"}},
      {9, "3 - A guide to this demo", "", {"CLS", guideCommand(has, form), "PAUSE", "MENU"}},
      {11, "4 - Change this menu (the setup program)", "", {"TALVEROS", "MENU"}},
      {14, "S - A selection behind a password", kDemoPassword,
       {"CLS", "@ECHO Password accepted. The machine you are on:", "uname -a", "df -h .",
        "PAUSE", "MENU"}},
      {17, form == DemoForm::own ? "R - Return to the C> prompt" : "R - Leave the menu", "",
       {"CLS", "@ECHO Enter MENU to bring the menu back, or EXIT to leave."}},
  };
  // Index 3 is the setup program's line. The edits here go by position, so a line added or moved
  // in the list above must be matched here and below. This edit and the DOSBox one never meet,
  // since hasDosPrograms is false for the locked form.
  if (form == DemoForm::locked) all.erase(all.begin() + 3);
  // Where DOSBox is, a DOS program of the drive shows in its window.
  if (hasDosPrograms(has, form)) {
    // S moves from row 14 to 15 to make room at 13, which gives rows 5, 7, 9, 11, 13, 15 and 17.
    // The insertion then puts the new line at index 4 and pushes S to 5.
    all[4].row = 15;
    all.insert(all.begin() + 4, Selection{13, "5 - A DOS program (in DOSBox's window)", "",
                                          {"HELLO", "MENU"}});
  }
  return all;
}

}  // namespace

// writeMenuFolder asks this too, so the program's file and its menu line come together.
bool hasDosPrograms(const HasCommand& has, DemoForm form) {
  return form == DemoForm::own && has("dosbox");
}

MenuConfig demoMenu(const HasCommand& has, DemoForm form) {
  MenuConfig config;
  applySampleMenu(config);  // colours, prompt and blanking time
  config.titleText = std::string(20, ' ') + "TALVERO DEMO MENU";
  config.lines = {};
  config.lineCount = 0;
  // There are at most seven lines, and the longest command list is the six of S; whatever is added
  // to selections() must still fit lines and entries.
  for (const Selection& selection : selections(has, form)) {
    MenuLine& line = config.lines[config.lineCount++];
    line.row = selection.row;
    line.text = selection.text;
    line.password = selection.password;
    for (std::size_t i = 0; i < selection.commands.size(); ++i) {
      line.commands.entries[i] = selection.commands[i];
    }
  }
  config.controlBatch = sampleControlBatch();
  config.startupBatch = sampleStartupBatch();
  return config;
}

std::string demoGuide(const HasCommand& has, DemoForm form) {
  const bool locked = form == DemoForm::locked;
  std::vector<std::string> lines = {
      "The TALVERO demo",
      "================",
      "",
      "This folder is drive C: of the demo; its menu is in TALVERO.DAT. Press the key",
      "at the start of a menu line to choose it:",
      "",
      hasCalendar(has) ? "  1  this month's calendar              2  the files in this folder"
                       : "  1  today's date and time              2  the files in this folder",
      locked ? "  3  this guide"
             : "  3  this guide                         4  the setup program TALVEROS",
  };
  if (hasDosPrograms(has, form)) lines.emplace_back("  5  HELLO.COM, a DOS program, in DOSBox's window");
  // Each line is taken by value because the elements of an initializer list are const; only the
  // copy can be moved from.
  for (std::string line : {
           "  S  a selection behind a password: type " + std::string(kDemoPassword) +
               " and press Enter",
           std::string(form == DemoForm::own ? "  R  back to the C> prompt" : "  R  leave the menu"),
           std::string(),
           std::string("In the menu: F1 sets the date, F2 the time, F3 hides or shows the date"),
           std::string("and the clock, F4 blanks the screen, F5 shows the notice. Any other key,"),
           std::string("such as F6 or Ctrl+C (the PC's Ctrl+Break), shows or hides the help box."),
       }) {
    lines.push_back(std::move(line));
  }
  if (!locked) {
    for (const char* line : {
             "",
             "To change the menu, choose 4 or type TALVEROS at the C> prompt: type over a",
             "field and press Enter to go on to the next one (Left and Right move within",
             "it); choice 8 saves, choice 9 ends. At the C> prompt, MENU brings the menu",
             "back and EXIT leaves.",
         }) {
      lines.emplace_back(line);
    }
  }
  if (pagedGuide(has, form)) lines.push_back("Press q to close this guide.");
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

bool hostHasCommand(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return false;
  const char* path = std::getenv("PATH");
  // An unset PATH falls back to these three folders; one that is set but empty gives a single
  // empty entry, and so false.
  std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    // Empty and relative entries are passed over, so the answer does not depend on the current
    // folder: "/usr/bin::tools:/bin" searches /usr/bin and /bin.
    if (!folder.empty() && folder.front() == '/') {
      const std::string candidate = std::string(folder) + "/" + std::string(name);
      struct stat info{};
      // stat() follows links, so a link to a program counts; S_ISREG rules out a folder, which
      // could pass the X_OK test.
      if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
          ::access(candidate.c_str(), X_OK) == 0) {
        return true;
      }
    }
    if (colon == std::string_view::npos) return false;
    folders.remove_prefix(colon + 1);
  }
}

}  // namespace talvero::demo
