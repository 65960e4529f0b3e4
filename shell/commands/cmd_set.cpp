// SET [name=[value]]: lists, sets or removes a variable of the environment.
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

Flow run(CommandContext& call) {
  // Only leading blanks are dropped; those before the = stay in the name and those at the end stay
  // in the value.
  std::string_view text = call.rest;
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  if (trimBlanks(text).empty()) {
    for (const auto& [name, value] : call.environment.entries()) {
      call.io.out.write(name + "=" + value + "\r\n");
    }
    return Flow::next;
  }
  const auto equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    call.refuse(dos_message::kSyntaxError);
    return Flow::next;
  }
  // The split is at the first =, so "A=B=C" gives the name A and the value B=C, and "A=" passes an
  // empty value.
  call.setVariable(text.substr(0, equals), text.substr(equals + 1));
  return Flow::next;
}

}  // namespace

constinit const CommandEntry setCommand{
    .name = "SET",
    .help = "Shows, sets or removes variables.\r\n\r\nSET [name=[value]]\r\n",
    .run = run,
};

}  // namespace talvero::shell
