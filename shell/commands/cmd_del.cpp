// DEL and ERASE name: removes files of the drive (wildcards allowed); for a folder, or a pattern
// that matches every name (*.*, ????????.???, *.??? ...), it asks "Are you sure (Y/N)?" first.
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

// Y or N, with Enter, from the command's input; no (N) at the end of it.
bool confirmed(CommandContext& call) {
  for (;;) {
    call.shell.message(dos_message::kDeleteAll);
    const auto line = call.io.in.readLine();
    if (!call.io.in.isTerminal()) call.shell.message(line ? *line + "\r\n" : "\r\n");
    if (!line) return false;
    const std::string_view answer = trimBlanks(*line);
    if (answer == "Y" || answer == "y") return true;
    if (answer == "N" || answer == "n") return false;
  }
}

Flow run(CommandContext& call) {
  DosDrive& drive = call.drive;
  auto where = drive.place(call.arguments.words[0], true);
  std::optional<std::string> pattern;
  if (where && where->name.empty()) {
    pattern = "*.*";  // a folder: all its files
  } else if (where) {
    pattern = cutDosName(where->name, true);
  }
  if (!pattern) {
    call.refuse(dos_message::kFileNotFound);
    return Flow::next;
  }
  if (matchesEveryName(*pattern) && !confirmed(call)) return Flow::next;
  bool any = false;
  for (const auto& entry : drive.entries(*where, *pattern)) {
    if (entry.folder) continue;
    if (entry.readOnly) {  // ATTRIB +R
      call.refuse(dos_message::kAccessDenied);
      continue;
    }
    if (drive.removeFile(*where, entry.hostName) == 0) {
      any = true;
    } else {
      call.refuse(dos_message::kAccessDenied);
    }
  }
  if (!any && !matchesEveryName(*pattern)) call.refuse(dos_message::kFileNotFound);
  return Flow::next;
}

}  // namespace

constinit const CommandEntry delCommand{
    .name = "DEL",
    .aliases = "ERASE",
    .help = "Deletes files.\r\n\r\nDEL [path]name    ERASE [path]name\r\n\r\n"
            "Wildcards * and ? allowed; a name that stands for every file (*.*)\r\n"
            "asks first.\r\n",
    .run = run,
    .reading = Reading::words,
    .switches = "P",
    .fewest = 1,
    .most = 1,
};

}  // namespace talvero::shell
