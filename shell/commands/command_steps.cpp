/*
 * Asks questions, shows and sets values, spells DOS paths and pages output for the commands that
 * call it. Questions repeat until an answer fits or the input ends, and an answer that did not
 * come from the terminal is written out so that the output still shows it. Only the Pager keeps
 * state between calls, its count of lines since the last stop.
 */
#include "shell/commands/command_steps.h"

#include "base/upper_case.h"

namespace talvero::shell {

std::string dosPathOf(const DosDrive& drive, const DosDrive::Place& where, std::string_view name) {
  std::string path = "C:";
  for (const std::string& folder : where.names) path += "\\" + upperAscii(drive.dosText(folder));
  if (!name.empty()) path += "\\" + std::string(name);
  // With no folder and no name, path is a bare "C:", which DOS takes as the drive's current
  // folder, so the root is given its backslash here.
  return where.names.empty() && name.empty() ? "C:\\" : path;
}

std::optional<DosDrive::Place> folderIn(const DosDrive& drive, const DosDrive::Place& where,
                                        std::string_view name) {
  return drive.place(dosPathOf(drive, where, name), true);
}

char askLetters(CommandContext& call, std::string_view question, std::string_view letters) {
  for (;;) {
    call.shell.message(question);
    const auto line = call.io.in.readLine();
    if (!call.io.in.isTerminal() || !line) call.shell.message(line ? *line + "\r\n" : "\r\n");
    if (!line) return 0;
    const std::string answer = upperAscii(trimBlanks(*line));
    if (!answer.empty() && letters.find(answer[0]) != std::string_view::npos) return answer[0];
  }
}

bool asksBeforeOverwrite(const CommandContext& call) {
  bool ask = call.batches.frames().empty();
  // Later sources override earlier ones: at the prompt, COPYCMD=/Y turns asking off and /-Y on the
  // command turns it on again.
  if (const auto preset = call.environment.get("COPYCMD")) {
    const Arguments set = readArguments(*preset, "Y");
    if (const Switch* y = set.last('Y')) ask = y->off;
  }
  if (const Switch* y = call.arguments.last('Y')) ask = y->off;
  return ask;
}

Flow onOffSetting(CommandContext& call, std::string_view name, bool& setting) {
  const std::string word = upperAscii(trimBlanks(call.rest));
  if (word.empty()) {
    call.io.out.write(std::string(name) + (setting ? " is on\r\n" : " is off\r\n"));
  } else if (word == "ON" || word == "OFF") {
    setting = word == "ON";
  } else {
    call.refuse(dos_message::kOnOrOff);
  }
  return Flow::next;
}

Flow setClock(CommandContext& call, const std::string& current, std::string_view question,
              std::string_view invalid, ApplyToClock apply) {
  std::string text(trimBlanks(call.rest));
  if (text.empty()) call.io.out.write(current + "\r\n");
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
    if (const auto ms = apply(text, call.host.clockMs())) {
      call.host.setClockMs(*ms);
      return Flow::next;
    }
    call.refuse(invalid);
    // Emptying the text makes the next turn ask; otherwise the refused text would be tried again
    // forever.
    text.clear();
  }
}

bool Pager::line(std::string_view text) {
  call_.io.out.write(std::string(text) + "\r\n");
  // Lines count only on the terminal, and the 24th one stops for a key.
  if (!call_.io.out.isTerminal() || ++lines_ < kScreenLines) return true;
  lines_ = 0;
  call_.io.out.write("-- More --");
  call_.io.out.finish();
  const bool key = call_.host.waitForKey();
  call_.io.out.write("\r\n");
  return key;
}

bool Pager::lines(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (!line(text.substr(0, end))) return false;
    // After a last line without CR LF, end is npos and the text is used up; "A\r\nB" and
    // "A\r\nB\r\n" both give two lines.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
  }
  return true;
}

}  // namespace talvero::shell
