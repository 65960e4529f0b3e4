// DATE [date] and TIME [time]: show the clock and set it; an empty answer keeps it. They set the
// same clock offset the menu program's F1 and F2 set, so the whole system keeps one clock.
#include "shell/commands/commands.h"
#include "shell/commands/dos_clock.h"

namespace talvero::shell {

namespace {

using Apply = std::optional<std::int64_t> (*)(std::string_view, std::int64_t);

Flow setClock(Interpreter& shell, const Invocation& call, std::string current,
              std::string_view question, std::string_view invalid, Apply apply) {
  std::string text(trimBlanks(call.rest));
  if (text.empty()) {
    call.io.out.write(current + "\r\n");
  }
  for (;;) {
    if (text.empty()) {
      call.io.out.write(question);
      call.io.out.finish();
      const auto line = call.io.in.readLine();
      if (!call.io.in.isTerminal()) call.io.out.write(line ? *line : std::string());
      if (!call.io.in.isTerminal() || !line) call.io.out.write("\r\n");
      if (!line) return call.io.in.interrupted() ? Flow::interrupted : Flow::next;
      text = std::string(trimBlanks(*line));
      if (text.empty()) return Flow::next;
    }
    if (const auto ms = apply(text, shell.host().clockMs())) {
      shell.host().setClockMs(*ms);
      return Flow::next;
    }
    shell.message(std::string(invalid) + "\r\n");
    shell.fail();
    text.clear();
  }
}

}  // namespace

Flow runDate(Interpreter& shell, const Invocation& call) {
  return setClock(shell, call, "Current date is " + dosDateText(shell.host().clockMs()),
                  "Enter new date (mm-dd-yy): ", "Invalid date", applyDosDate);
}

Flow runTime(Interpreter& shell, const Invocation& call) {
  return setClock(shell, call, "Current time is " + dosTimeText12(shell.host().clockMs()),
                  "Enter new time: ", "Invalid time", applyDosTime);
}

}  // namespace talvero::shell
