// TYPE name: shows a file of the drive up to its end-of-file byte 26.
#include <cstdio>

#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runType(Interpreter& shell, const Invocation& call) {
  const std::optional<Arguments> given = argumentsNeeded(shell, call, "");
  if (!given) return Flow::next;
  const Arguments& arguments = *given;
  for (const std::string& name : arguments.words) {
    const auto source = shell.drive().findForReading(name);
    if (source.kind == DosDrive::ReadSource::nul) continue;
    if (source.kind != DosDrive::ReadSource::file) {
      shell.message("File not found - " + upperAscii(name) + "\r\n");
      shell.fail();
      continue;
    }
    FILE* file = std::fopen(source.path.c_str(), "rb");
    if (!file) {
      shell.message("Access denied\r\n");
      shell.fail();
      continue;
    }
    char buffer[65536];
    std::size_t n;
    bool end = false;
    while (!end && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
      std::string_view chunk(buffer, n);
      const auto mark = chunk.find('\x1a');
      end = mark != std::string_view::npos;
      call.io.out.write(chunk.substr(0, mark));
    }
    std::fclose(file);
  }
  return Flow::next;
}

}  // namespace talvero::shell
