// PROMPT [text]: sets the prompt (with the codes of expandPrompt); alone, back to "C>".
#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runPrompt(Interpreter& shell, const Invocation& call) {
  std::string_view text = call.rest;
  if (!text.empty() && (isBlank(text.front()) || text.front() == '=')) text.remove_prefix(1);
  shell.setVariable("PROMPT", trimBlanks(text).empty() ? std::string_view() : text);
  return Flow::next;
}

}  // namespace talvero::shell
