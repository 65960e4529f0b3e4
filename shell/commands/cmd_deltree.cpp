// DELTREE [/Y] [path]name [...]: deletes folders with everything in them, and files (wildcards
// allowed). Each asks first ("Delete directory "OLD" and all its subdirectories? [yn] ") unless
// /Y is given. A link is deleted as the link, never followed; a read-only file stays.
#include "shell/commands/command_registry.h"
#include "shell/commands/command_steps.h"

namespace talvero::shell {

namespace {

// Empties the folder and removes it; false when something stayed.
bool deleteTree(CommandContext& call, const DosDrive::Place& where, const DosDrive::Entry& entry) {
  DosDrive& drive = call.drive;
  if (!entry.folder || drive.isLink(where, entry.hostName)) {
    return !entry.readOnly && drive.removeFile(where, entry.hostName) == 0;
  }
  const auto inside = folderIn(drive, where, entry.name);
  if (!inside) return false;
  bool whole = true;
  for (const auto& inner : drive.entries(*inside, "*.*")) {
    whole = deleteTree(call, *inside, inner) && whole;
  }
  return whole && drive.removeFolder(where, entry.hostName) == 0;
}

Flow run(CommandContext& call) {
  const bool ask = !call.arguments.has('Y');
  for (const std::string& word : call.arguments.words) {
    const auto where = call.drive.place(word);
    const auto pattern = where ? cutDosName(where->name, true) : std::nullopt;
    if (!pattern) continue;
    for (const auto& entry : call.drive.entries(*where, *pattern)) {
      if (call.host.takeInterrupt()) return Flow::interrupted;
      const std::string shown = upperAscii(entry.name);
      if (ask) {
        const std::string question = dos_message::withName(
            entry.folder ? dos_message::kDeleteTree : dos_message::kDeleteTreeFile, shown);
        if (askLetters(call, question, "YN") != 'Y') continue;
      }
      call.io.out.write(dos_message::withName(dos_message::kDeleting, shown));
      if (!deleteTree(call, *where, entry)) call.refuse(dos_message::kAccessDenied);
    }
  }
  return Flow::next;
}

}  // namespace

constinit const CommandEntry deltreeCommand{
    .name = "DELTREE",
    .help = "Deletes folders with all their files and folders, and files.\r\n\r\n"
            "DELTREE [/Y] [path]name [[path]name ...]\r\n\r\n"
            "  /Y  deletes without asking first\r\n\r\n"
            "Wildcards * and ? allowed. A read-only file (ATTRIB +R) stays.\r\n",
    .run = run,
    .reading = Reading::words,
    .switches = "Y",
    .fewest = 1,
};

}  // namespace talvero::shell
