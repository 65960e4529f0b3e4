// SET [name=[value]]: lists, sets or removes a variable of the environment.
#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runSet(Interpreter& shell, const Invocation& call) {
  std::string_view text = call.rest;
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  if (trimBlanks(text).empty()) {
    for (const auto& [name, value] : shell.environment().entries()) {
      call.io.out.write(name + "=" + value + "\r\n");
    }
    return Flow::next;
  }
  const auto equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    shell.message("Syntax error\r\n");
    shell.fail();
    return Flow::next;
  }
  // The first "=" splits and nothing around it is trimmed: "A=B=C" passes the name "A" and the
  // value "B=C", while "A = B" passes "A " and " B". An empty name was refused above.
  shell.setVariable(text.substr(0, equals), text.substr(equals + 1));
  return Flow::next;
}

}  // namespace talvero::shell
