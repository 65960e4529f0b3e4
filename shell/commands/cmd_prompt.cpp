// PROMPT [text]: sets the prompt (with the codes of expandPrompt); alone, back to "C>".
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

Flow run(CommandContext& call) {
  std::string_view text = call.rest;
  if (!text.empty() && (isBlank(text.front()) || text.front() == '=')) text.remove_prefix(1);
  call.setVariable("PROMPT", trimBlanks(text).empty() ? std::string_view() : text);
  return Flow::next;
}

}  // namespace

constinit const CommandEntry promptCommand{
    .name = "PROMPT",
    .help = "Sets the prompt.\r\n\r\nPROMPT [text]\r\n\r\n"
            "  $P folder  $G >  $L <  $B |  $Q =  $$ $\r\n"
            "  $N drive  $D date  $T time  $V version  $E Esc  $H back  $_ a new line\r\n",
    .run = run,
};

}  // namespace talvero::shell
