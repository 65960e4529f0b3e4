// TYPE name: shows a file of the drive up to its end-of-file byte 26.
#include "shell/commands/commands.h"
#include "shell/commands/file_io.h"

namespace talvero::shell {

Flow runType(Interpreter& shell, const Invocation& call) {
  const std::optional<Arguments> given = argumentsNeeded(shell, call, "");
  if (!given) return Flow::next;
  const Arguments& arguments = *given;
  // A name that cannot be shown is reported and marks the command as failed, but the names after
  // it are still tried; only an interrupt ends the loop early.
  for (const std::string& name : arguments.words) {
    const auto source = shell.drive().openForReading(name);
    if (source.kind == DosDrive::ReadSource::nul) continue;
    if (source.kind == DosDrive::ReadSource::device) {
      shell.message(deviceErrorText(source.deviceName, false));
      shell.fail();
      continue;
    }
    if (source.kind != DosDrive::ReadSource::file) {
      shell.message("File not found - " + upperAscii(name) + "\r\n");
      shell.fail();
      continue;
    }
    // The callback returns false both for an interrupt and for the end mark, and readPieces
    // answers Read::stopped to both; this flag tells them apart.
    bool interrupted = false;
    const Read read = readPieces(source.fd, [&](std::string_view piece) {
      if (shell.host().takeInterrupt()) {
        interrupted = true;
        return false;
      }
      const auto mark = piece.find('\x1a');
      // Without a mark substr(0, npos) is the whole piece; with one, the bytes before it go out
      // and reading stops.
      call.io.out.write(piece.substr(0, mark));
      return mark == std::string_view::npos;
    });
    if (interrupted) return Flow::interrupted;
    if (read == Read::failed) {
      shell.message("Read fault error reading drive C\r\n");
      shell.fail();
    }
  }
  return Flow::next;
}

}  // namespace talvero::shell
