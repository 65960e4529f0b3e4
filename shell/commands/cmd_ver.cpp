// VER, VOL, BREAK and VERIFY: the version, the drive's label, and two settings DOS keeps that
// change nothing here.
#include "shell/commands/commands.h"
#include "shell/commands/prompt.h"

namespace talvero::shell {

namespace {

// state is a reference to the interpreter's own setting, so the assignment below changes it for
// later commands too. With no word the setting is shown, and with a wrong word it stays as it was.
Flow onOffSetting(Interpreter& shell, const Invocation& call, std::string_view name, bool& state) {
  // Trimmed and in upper case, so that " on " and "ON" are the same word.
  const std::string word = upperAscii(trimBlanks(call.rest));
  if (word.empty()) {
    call.io.out.write(std::string(name) + (state ? " is on\r\n" : " is off\r\n"));
  } else if (word == "ON" || word == "OFF") {
    state = word == "ON";
  } else {
    shell.message("Must specify ON or OFF\r\n");
    shell.fail();
  }
  return Flow::next;
}

}  // namespace

Flow runVer(Interpreter&, const Invocation& call) {
  call.io.out.write("\r\n" + versionText() + "\r\n\r\n");
  return Flow::next;
}

Flow runVol(Interpreter&, const Invocation& call) {
  call.io.out.write("\r\n Volume in drive C has no label\r\n");
  return Flow::next;
}

// breakSetting has to give a reference, not a copy, for the helper to change it; verifySetting
// below likewise.
Flow runBreak(Interpreter& shell, const Invocation& call) {
  return onOffSetting(shell, call, "BREAK", shell.breakSetting());
}

Flow runVerify(Interpreter& shell, const Invocation& call) {
  return onOffSetting(shell, call, "VERIFY", shell.verifySetting());
}

}  // namespace talvero::shell
