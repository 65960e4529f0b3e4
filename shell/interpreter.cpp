/*
 * Runs command lines one at a time, from the prompt or from a batch file, and turns what happened
 * into an Outcome for the caller. execute() only names a batch file it finds; runTypedLine() or
 * the loop in runBatch() then starts it, so a chain of batch files does not deepen the stack. EXIT
 * travels back as false through runBatch() and runTypedLine() until interact() returns. echo_ is
 * shared by the prompt, the batch lines and ECHO, and drive_ holds the current folder for each
 * kind of command.
 */
#include "shell/interpreter.h"

#include <fstream>
#include <utility>

#include "shell/batch_file.h"
#include "shell/host_lookup.h"

namespace talvero::shell {

namespace fs = std::filesystem;

Interpreter::Interpreter(ShellHost& host, const fs::path& root, fs::path programFolder)
    : host_(host), drive_(root), programFolder_(std::move(programFolder)) {}

bool Interpreter::boot() {
  const auto name = findWithoutCase(drive_.root(), "AUTOEXEC.BAT", false);
  if (!name) return true;
  return runBatch(drive_.root() / *name);
}

bool Interpreter::runTypedLine(std::string_view line) {
  const Result result = execute(line);
  switch (result.outcome) {
    case Outcome::exit: return false;
    // At the prompt an interrupted command just leads to the next prompt; the question about
    // ending the job belongs to runBatch().
    case Outcome::batch: return runBatch(result.batch);
    case Outcome::next:
    case Outcome::interrupted: return true;
  }
  return true;
}

void Interpreter::interact() {
  for (;;) {
    if (echo_) host_.write(kPrompt);
    const TypedLine typed = host_.readLine();
    if (typed.kind == TypedLine::endOfInput) {
      host_.write("\n");
      return;
    }
    if (typed.kind == TypedLine::interrupted) {
      host_.write("\n");
      continue;
    }
    if (!runTypedLine(typed.text)) return;
  }
}

bool Interpreter::runBatch(fs::path path) {
  // Saved once for the whole chain, so an ECHO OFF in the first file still holds in a file that
  // takes its place.
  const bool echoBefore = echo_;
  bool go = true;
  while (go) {
    // The lines are read before the first one runs, so a batch file that changes or deletes itself
    // still runs as it was when it started.
    const auto lines = readBatchFile(path);
    if (!lines) {
      host_.write("Batch file missing\n");
      break;
    }
    // Stays empty unless a line starts another batch file. The last line and a "Y" to the question
    // both leave it empty, which ends the outer loop.
    fs::path next;
    for (const std::string& line : *lines) {
      // Ctrl+C while the shell ran its own commands is answered before the next line.
      if (host_.takeInterrupt() && askTerminateBatch()) break;
      if (runsNothing(line)) continue;
      // Tested before the line runs, so an ECHO OFF is itself still shown and the line after it is
      // not.
      if (echo_ && !splitCommandLine(line).quiet) {
        host_.write(std::string(kPrompt) + line + "\n");
      }
      const Result result = execute(line);
      if (result.outcome == Outcome::exit) return false;
      if (result.outcome == Outcome::batch) {
        next = result.batch;
        break;
      }
      if (result.outcome == Outcome::interrupted && askTerminateBatch()) break;
    }
    // Has to be settled before the move below, which leaves next in an unspecified state.
    go = !next.empty();
    path = std::move(next);
  }
  // ECHO OFF in a batch file lasts until its end; the prompt comes back as it was.
  echo_ = echoBefore;
  return true;
}

// The first character that is no blank decides: " yes" ends the job, "no" goes on, and "maybe" or
// an empty line brings the question again.
bool Interpreter::askTerminateBatch() {
  for (;;) {
    host_.write("Terminate batch job (Y/N)? ");
    const TypedLine answer = host_.readLine();
    // The end of the input counts as yes; asking again could go on forever with nobody left to
    // answer.
    if (answer.kind == TypedLine::endOfInput) {
      host_.write("\n");
      return true;
    }
    if (answer.kind == TypedLine::interrupted) {
      host_.write("\n");
      continue;
    }
    for (char c : answer.text) {
      if (c == ' ' || c == '\t') continue;
      if (c == 'Y' || c == 'y') return true;
      if (c == 'N' || c == 'n') return false;
      break;
    }
  }
}

Interpreter::Result Interpreter::execute(std::string_view line) {
  if (runsNothing(line)) return {};
  // A host command may have removed the current folder; the drive's root is always there.
  drive_.recover();
  const CommandLine command = splitCommandLine(line);

  const BuiltinCall call = matchBuiltin(command);
  if (call.builtin != Builtin::none) return runBuiltin(call);

  const Program program = matchProgram(command.name);
  if (program != Program::none) {
    const fs::path binary = programFolder_ / (program == Program::menu ? "talvero" : "talveros");
    // A missing program ends the look-up here: a TALVERO.BAT in the current folder is not tried in
    // its place.
    if (!isExecutableFile(binary)) {
      host_.write(kBadCommand);
      return {};
    }
    if (!host_.runProgram(binary, drive_.hostFolder())) return {Outcome::interrupted, {}};
    return {};
  }

  if (const auto fileName = batchFileName(command.name)) {
    if (const auto found = findWithoutCase(drive_.hostFolder(), *fileName, false)) {
      return {Outcome::batch, drive_.hostFolder() / *found};
    }
  }

  // The host sees the line without the "@" that kept it from being echoed.
  std::string_view hostLine = line;
  // Blanks may stand before the "@", so it is searched for and everything up to it goes: "  @ls"
  // becomes "ls".
  if (command.quiet) hostLine.remove_prefix(hostLine.find('@') + 1);
  if (isHostCommand(hostWord(hostLine), host_.searchPath(), drive_.hostFolder())) {
    if (!host_.runHostCommand(std::string(hostLine), drive_.hostFolder())) {
      return {Outcome::interrupted, {}};
    }
    return {};
  }
  host_.write(kBadCommand);
  return {};
}

// ON and OFF return before the redirection is acted on, so "ECHO OFF >X" changes the state and
// creates no file. Showing the state and printing text both go on to the terminal or the file.
void Interpreter::echo(const std::string& argument) {
  const Redirection redirection = splitRedirection(argument);
  const EchoAction action = echoAction(redirection.present ? redirection.before : argument);
  std::string text;
  switch (action.kind) {
    case EchoAction::showState: text = echo_ ? "ECHO is on" : "ECHO is off"; break;
    case EchoAction::turnOn: echo_ = true; return;
    case EchoAction::turnOff: echo_ = false; return;
    case EchoAction::print: text = action.text; break;
  }
  if (!redirection.present) {
    host_.write(text + "\n");
    return;
  }
  // A redirected ECHO writes a DOS line into a file of the current folder (NUL takes it away).
  const auto name = plainFileName(redirection.target);
  if (!name) {
    host_.write("File creation error\n");
    return;
  }
  if (*name == "NUL") return;
  const fs::path folder = drive_.hostFolder();
  // A file that exists under another spelling keeps it: with out.txt in the folder, ">OUT.TXT"
  // writes to out.txt and makes no second file.
  const auto found = findWithoutCase(folder, *name, false);
  std::ofstream file(folder / found.value_or(*name),
                     std::ios::binary | (redirection.append ? std::ios::app : std::ios::trunc));
  file << text << "\r\n";
  // Closed before the test because buffered bytes may fail only when they are flushed. A file that
  // could not be opened is caught by the same test.
  file.close();
  if (!file) host_.write("File creation error\n");
}

Interpreter::Result Interpreter::runBuiltin(const BuiltinCall& call) {
  switch (call.builtin) {
    case Builtin::cd:
      switch (drive_.changeFolder(call.argument)) {
        case DosDrive::Change::done: break;
        case DosDrive::Change::showFolder: host_.write(drive_.displayPath() + "\n"); break;
        case DosDrive::Change::invalidDirectory: host_.write("Invalid directory\n"); break;
        case DosDrive::Change::invalidDrive: host_.write("Invalid drive specification\n"); break;
      }
      return {};
    case Builtin::cls:
      host_.clearScreen();
      return {};
    case Builtin::echo:
      echo(call.argument);
      return {};
    case Builtin::rem:
      return {};
    case Builtin::pause:
      host_.write("Press any key to continue . . .");
      if (!host_.waitForKey()) {
        host_.write("\n");
        return {Outcome::interrupted, {}};
      }
      host_.write("\n");
      return {};
    case Builtin::exit:
      return {Outcome::exit, {}};
    case Builtin::drive:
      // C: is the only drive, so choosing it changes nothing, not even the current folder.
      if (call.argument[0] != 'C' && call.argument[0] != 'c') {
        host_.write("Invalid drive specification\n");
      }
      return {};
    case Builtin::none:
      break;
  }
  return {};
}

}  // namespace talvero::shell
