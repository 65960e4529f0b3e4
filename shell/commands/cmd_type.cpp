// TYPE name: shows a file of the drive up to its end-of-file byte 26.
#include "base/upper_case.h"
#include "shell/commands/command_registry.h"
#include "shell/commands/file_io.h"

namespace talvero::shell {

namespace {

Flow run(CommandContext& call) {
  for (const std::string& name : call.arguments.words) {
    const auto source = call.drive.openForReading(name);
    // The null device has nothing to show, which is no failure: the next name follows.
    if (source.kind == DosDrive::ReadSource::nul) continue;
    if (source.kind == DosDrive::ReadSource::device) {
      call.refuse(deviceErrorText(source.deviceName, false));
      continue;
    }
    if (source.kind != DosDrive::ReadSource::file) {
      call.refuse(dos_message::withName(dos_message::kFileNotFoundNamed, upperAscii(name)));
      continue;
    }
    bool interrupted = false;
    // Returning false ends the reading both for Ctrl+C and for the end mark, so the flag is what
    // tells them apart afterwards.
    const Read read = readPieces(source.fd, [&](std::string_view piece) {
      if (call.host.takeInterrupt()) {
        interrupted = true;
        return false;
      }
      const auto mark = piece.find('\x1a');
      // Without a mark, find gives npos and the whole piece is written; a mark at offset 3 lets 3
      // bytes out.
      call.io.out.write(piece.substr(0, mark));
      return mark == std::string_view::npos;
    });
    if (interrupted) return Flow::interrupted;
    // What was shown before the fault stays on the output, and the loop goes on to the next name.
    if (read == Read::failed) call.refuse(dos_message::kReadFault);
  }
  return Flow::next;
}

}  // namespace

constinit const CommandEntry typeCommand{
    .name = "TYPE",
    .help = "Shows the contents of a file.\r\n\r\nTYPE [path]name\r\n",
    .run = run,
    .reading = Reading::words,
    .fewest = 1,
};

}  // namespace talvero::shell
