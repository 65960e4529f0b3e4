// REN and RENAME name newname: renames files of a folder (wildcards allowed, as "*.BAK"); a
// folder is never renamed (MOVE does that).
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

Flow run(CommandContext& call) {
  const std::vector<std::string>& words = call.arguments.words;
  if (words.size() > 2) {
    call.refuse(dos_message::kTooManyParameters);
    return Flow::next;
  }
  DosDrive& drive = call.drive;
  const auto where = drive.place(words[0]);
  const auto pattern = where ? cutDosName(where->name, true) : std::nullopt;
  const auto target = cutDosName(words[1], true);
  if (words[1].find_first_of("\\:") != std::string::npos) {
    call.refuse(dos_message::kInvalidParameter);
    return Flow::next;
  }
  bool any = false;
  bool clash = !pattern || !target;
  if (!clash) {
    for (const auto& entry : drive.entries(*where, *pattern)) {
      if (entry.folder) continue;  // REN renames files only
      const std::string name = applyPattern(entry.name, *target);
      const auto newName = cutDosName(name);
      if (!newName || (*newName != entry.name && drive.holds(*where, *newName))) {
        clash = true;
        continue;
      }
      // The host's form of the typed code page 437 name, as COPY and MD make it.
      const std::string hostName = drive.hostText(*newName);
      if (hostName == entry.hostName) {
        any = true;
        continue;
      }
      if (drive.renameEntry(*where, entry.hostName, hostName) != 0) {
        clash = true;
      } else {
        any = true;
      }
    }
  }
  if (!any || clash) call.refuse(dos_message::kDuplicateOrNotFound);
  return Flow::next;
}

}  // namespace

constinit const CommandEntry renCommand{
    .name = "REN",
    .aliases = "RENAME",
    .help = "Renames files.\r\n\r\nREN [path]name newname    RENAME [path]name newname\r\n",
    .run = run,
    .reading = Reading::words,
    .fewest = 2,
};

}  // namespace talvero::shell
