// MD and MKDIR path: makes a folder on the drive.
#include <system_error>

#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runMd(Interpreter& shell, const Invocation& call) {
  const std::optional<Arguments> given = argumentsNeeded(shell, call, "");
  if (!given) return Flow::next;
  const Arguments& arguments = *given;
  const auto where = shell.drive().place(arguments.words[0]);
  const auto path = where ? shell.drive().hostName(where->folder, where->name) : std::nullopt;
  std::error_code error;
  if (!path || deviceOf(where->name) != Device::none ||
      std::filesystem::symlink_status(*path, error).type() != std::filesystem::file_type::not_found ||
      !std::filesystem::create_directory(*path, error)) {
    shell.message("Unable to create directory\r\n");
    shell.fail();
  }
  return Flow::next;
}

}  // namespace talvero::shell
