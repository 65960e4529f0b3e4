// EDIT [name]: the host's editor on a file of the drive (VISUAL, EDITOR, else nano, else vi).
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

// Resolves the optional name to a host path, calls the host's editor with it and turns the way
// that ended into a message or a Flow. Without a name the path stays empty and the editor is
// called all the same. Refusals still give Flow::next; only an interrupted editor gives
// Flow::interrupted.
Flow run(CommandContext& call) {
  std::filesystem::path file;
  if (!call.arguments.words.empty()) {
    const std::string& name = call.arguments.words.front();
    const auto place = call.drive.place(name);
    if (!place) {
      call.refuse(dos_message::kInvalidDirectory);
      return Flow::next;
    }
    const auto hostName = call.drive.hostName(*place, place->name);
    // An empty last part leaves no file to edit, and a wildcard could stand for several, so A*.TXT
    // is refused here.
    if (place->name.empty() || !hostName || place->name.find_first_of("*?") != std::string::npos) {
      call.refuse(dos_message::kInvalidParameter);
      return Flow::next;
    }
    file = place->folder / *hostName;
  }
  switch (call.host.runEditor(file, call.drive.hostFolder())) {
    case CommandHost::EditorEnd::closed: return Flow::next;
    case CommandHost::EditorEnd::interrupted: return Flow::interrupted;
    case CommandHost::EditorEnd::noEditor: call.refuse(dos_message::kNoEditor); break;
    case CommandHost::EditorEnd::refused: call.refuse(dos_message::kEditNotAvailable); break;
  }
  return Flow::next;
}

}  // namespace

constinit const CommandEntry editCommand{
    .name = "EDIT",
    .help = "Edits a file in the host's editor.\r\n\r\nEDIT [name]\r\n\r\n"
            "The editor is VISUAL or EDITOR where set, else nano, else vi.\r\n",
    .run = run,
    .reading = Reading::words,
    .most = 1,
};

}  // namespace talvero::shell
