#include "shell/commands/interpreter.h"

#include <memory>
#include <utility>

#include "shell/commands/commands.h"
#include "shell/commands/prompt.h"
#include "shell/drive/batch_file.h"
#include "shell/host/host_lookup.h"
#include "shell/language/expand.h"

namespace talvero::shell {

namespace fs = std::filesystem;

namespace {

// The command of a parsed name: a table entry, by the whole name or a name DOS needs no blank
// after; `rest` gets what follows the command's name.
const CommandEntry* lookupCommand(const CommandLine& command, std::string& rest) {
  rest = command.rest;
  if (const CommandEntry* entry = findCommand(commandKey(command.name))) {
    if (command.name.size() <= kNameLetters) return entry;
  }
  if (const std::size_t length = commandPrefix(command.name)) {
    rest = command.name.substr(length) + command.rest;
    return findCommand(upperAscii(command.name.substr(0, length)));
  }
  return nullptr;
}

bool isDriveName(std::string_view name) {
  return name.size() == 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

std::string readWhole(const fs::path& path) {
  std::string bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
  }
  return bytes;
}

}  // namespace

Interpreter::Interpreter(ShellHost& host, const fs::path& root, fs::path programFolder)
    : host_(host),
      drive_(root),
      programFolder_(std::move(programFolder)),
      terminal_(host, host.terminalUtf8()),
      keyboard_(host, host.terminalUtf8()),
      utf8_(host.terminalUtf8()) {
  drive_.setUtf8(utf8_);
}

void Interpreter::message(std::string_view text) {
  terminal_.write(text);
  terminal_.finish();
}

void Interpreter::setVariable(std::string_view name, std::string_view value) {
  if (environment_.set(name, value)) return;
  message("Out of environment space\r\n");
  fail();
}

std::string Interpreter::promptText() {
  const auto spec = environment_.get("PROMPT");
  if (!spec) return "C>";
  return expandPrompt(*spec, drive_.displayPath(), host_.clockMs());
}

void Interpreter::writePromptLine(std::string_view line) {
  if (blankPending_) host_.write("\n");
  blankPending_ = false;
  message(promptText() + std::string(line) + "\r\n");
}

bool Interpreter::boot() {
  const auto name = findWithoutCase(drive_.root(), "AUTOEXEC.BAT", false);
  if (!name) return true;
  startBatch(drive_.root() / *name, {"AUTOEXEC"});
  return runFrames(0) != Flow::exit;
}

bool Interpreter::runTypedLine(std::string_view line) {
  const Flow flow = runLine(hostToCp437(line, utf8_));
  if (flow == Flow::exit) return false;
  if (!frames_.empty()) return runFrames(0) != Flow::exit;
  return true;
}

void Interpreter::interact() {
  for (;;) {
    if (echo_) {
      if (blankPending_) host_.write("\n");
      blankPending_ = false;
      message(promptText());
    }
    const auto line = keyboard_.readLine();
    if (!line) {
      host_.write("\n");
      if (keyboard_.interrupted()) continue;
      return;
    }
    // An empty line follows each command when the next prompt shows, as on DOS.
    if (!runsNothing(*line)) blankPending_ = true;
    const Flow flow = runLine(*line);
    if (flow == Flow::exit) return;
    if (!frames_.empty() && runFrames(0) == Flow::exit) return;
  }
}

Flow Interpreter::runFrames(std::size_t depth) {
  while (frames_.size() > depth) {
    // Ctrl+C while the shell ran its own commands is answered before the next line.
    if (host_.takeInterrupt() && askTerminateBatch()) {
      frames_.clear();
      break;
    }
    BatchFrame& frame = frames_.back();
    const BatchRead read = readBatchLine(frame.file, frame.position);
    if (read.kind == BatchRead::missing) {
      message("Batch file missing\r\n");
      frames_.pop_back();
      continue;
    }
    if (read.kind == BatchRead::end) {
      frames_.pop_back();
      continue;
    }
    frame.position = read.next;
    if (labelOf(read.text)) continue;
    const std::string line = expandBatchLine(read.text, frame.parameters, environment_);
    bool quiet = false;
    withoutQuietMark(line, quiet);
    const bool echoed = echo_ && !quiet;
    if (echoed) writePromptLine(line);
    Flow flow = Flow::next;
    if (!runsNothing(line)) flow = runLine(line);
    if (echoed || !runsNothing(line)) blankPending_ = true;
    if (flow == Flow::exit) {
      frames_.clear();
      return Flow::exit;
    }
    if (flow == Flow::interrupted && askTerminateBatch()) {
      frames_.clear();
      break;
    }
  }
  // ECHO OFF in a batch file lasts until its end; the prompt comes back as it was.
  if (frames_.empty()) echo_ = echoBefore_;
  return Flow::next;
}

bool Interpreter::askTerminateBatch() {
  message("Terminate batch job (Y/N)? ");
  for (;;) {
    const KeyPress key = host_.readKey();
    if (key.kind == KeyPress::endOfInput) {
      host_.write("\n");
      return true;
    }
    if (key.kind == KeyPress::interrupted) continue;
    const char c = key.c;
    if (c == 'Y' || c == 'y' || c == 'N' || c == 'n') {
      host_.write(std::string(1, c) + "\n");
      return c == 'Y' || c == 'y';
    }
  }
}

Flow Interpreter::runLine(std::string_view line) {
  bool quiet = false;
  const std::string_view text = withoutQuietMark(line, quiet);
  if (trimBlanks(text).empty()) return Flow::next;
  // A host command may have removed the current folder; the drive's root is always there.
  drive_.recover();
  return runPipeline(parsePipeline(text), text);
}

Flow Interpreter::runPipeline(const std::vector<Stage>& stages, std::string_view line) {
  // A line of host commands alone goes to /bin/sh whole, with its own pipes and redirections.
  bool allHost = true;
  for (const Stage& stage : stages) allHost = allHost && isHostLine(stage.text);
  if (allHost) return runHost(line, nullptr, nullptr);

  std::string carried;
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const Stage& stage = stages[i];
    const bool last = i + 1 == stages.size();
    if (stage.badRedirection) {
      message("File creation error\r\n");  // a redirection names no file
      fail();
      return Flow::next;
    }
    std::unique_ptr<Input> input;
    if (!stage.input.empty()) {
      const auto source = drive_.findForReading(stage.input);
      switch (source.kind) {
        case DosDrive::ReadSource::file: input = std::make_unique<StringInput>(readWhole(source.path)); break;
        case DosDrive::ReadSource::nul: input = std::make_unique<StringInput>(""); break;
        case DosDrive::ReadSource::console: break;
        case DosDrive::ReadSource::notFound:
          message("File not found\r\n");
          fail();
          return Flow::next;
      }
    } else if (i > 0) {
      input = std::make_unique<StringInput>(std::move(carried));
    }
    std::unique_ptr<Output> output;
    StringOutput* toNext = nullptr;
    if (!stage.output.empty()) {
      const auto target = drive_.openForWriting(stage.output, stage.append);
      switch (target.kind) {
        case DosDrive::WriteTarget::file: output = std::make_unique<FileOutput>(target.fd); break;
        case DosDrive::WriteTarget::nul: output = std::make_unique<NulOutput>(); break;
        case DosDrive::WriteTarget::console: break;
        case DosDrive::WriteTarget::accessDenied:
          message("Access denied\r\n");
          fail();
          return Flow::next;
        case DosDrive::WriteTarget::creationError:
          message("File creation error\r\n");
          fail();
          return Flow::next;
      }
    } else if (!last) {
      auto next = std::make_unique<StringOutput>();
      toNext = next.get();
      output = std::move(next);
    }
    Output& out = output ? *output : terminal_;
    Input& in = input ? *input : keyboard_;
    const Flow flow = runCommand(stage.text, {out, in});
    out.finish();
    if (toNext) carried = std::move(toNext->text);
    if (flow != Flow::next) return flow;
  }
  return Flow::next;
}

bool Interpreter::isHostLine(std::string_view text) {
  const CommandLine command = splitCommandLine(text);
  std::string rest;
  if (lookupCommand(command, rest) || isDriveName(command.name)) return false;
  if (matchProgram(command.name) != Program::none) return false;
  if (isDosProgram(commandKey(command.name))) return false;
  if (!command.name.empty() && findBatch(command.name)) return false;
  return isHostCommand(hostWord(text), host_.searchPath(), drive_.hostFolder());
}

Flow Interpreter::runHost(std::string_view text, const std::string* input, std::string* output) {
  const std::string line = cp437ToHost(text, utf8_);
  const bool finished = input || output
                            ? host_.runHostCommandPiped(line, drive_.hostFolder(), input, output)
                            : host_.runHostCommand(line, drive_.hostFolder());
  status_ = errorLevel_ = host_.exitStatus();
  return finished ? Flow::next : Flow::interrupted;
}

Flow Interpreter::runCommand(std::string_view text, CommandIo io) {
  const CommandLine command = splitCommandLine(text);
  if (command.name.empty() && trimBlanks(command.rest).empty()) return Flow::next;
  status_ = 0;
  std::string rest;
  if (const CommandEntry* entry = lookupCommand(command, rest)) {
    return entry->run(*this, {command.name, rest, io});
  }
  if (isDriveName(command.name) && trimBlanks(command.rest).empty()) {
    return runDrive(*this, {command.name, command.rest, io});
  }

  const Program program = matchProgram(command.name);
  if (program != Program::none) {
    const fs::path binary =
        programFolder_ / (program == Program::menu ? kMenuProgramName : kSetupProgramName);
    if (!isExecutableFile(binary)) {
      message(kBadCommand);
      fail();
      return Flow::next;
    }
    const bool finished = host_.runProgram(binary, drive_.hostFolder());
    status_ = errorLevel_ = host_.exitStatus();
    return finished ? Flow::next : Flow::interrupted;
  }

  if (!command.name.empty() && !isDosProgram(commandKey(command.name))) {
    if (const auto file = findBatch(command.name)) {
      std::vector<std::string> parameters{command.name};
      for (auto& word : splitArguments(command.rest)) parameters.push_back(std::move(word));
      return startBatch(*file, std::move(parameters));
    }
    if (isHostLine(text)) {
      std::string input;
      const bool fromTerminal = io.in.isTerminal();
      if (!fromTerminal) {
        while (auto line = io.in.readLine()) input += *line + "\n";
      }
      if (io.out.isTerminal()) return runHost(text, fromTerminal ? nullptr : &input, nullptr);
      std::string captured;
      const Flow flow = runHost(text, fromTerminal ? nullptr : &input, &captured);
      io.out.write(hostToCp437(captured, utf8_));
      return flow;
    }
  }
  message(kBadCommand);
  fail();
  return Flow::next;
}

Flow Interpreter::startBatch(const fs::path& file, std::vector<std::string> parameters) {
  if (frames_.empty()) {
    echoBefore_ = echo_;
    frames_.push_back({file, 0, std::move(parameters)});
  } else {
    frames_.back() = {file, 0, std::move(parameters)};
  }
  return Flow::chained;
}

Flow Interpreter::callBatch(const fs::path& file, std::vector<std::string> parameters) {
  if (frames_.size() >= kDeepestCall) {
    message("Insufficient memory\r\n");
    fail();
    return Flow::next;
  }
  if (frames_.empty()) echoBefore_ = echo_;
  const std::size_t depth = frames_.size();
  frames_.push_back({file, 0, std::move(parameters)});
  // A FOR of the called batch file is its own, not one nested in the caller's.
  const bool inFor = inFor_;
  inFor_ = false;
  const Flow flow = runFrames(depth);
  inFor_ = inFor;
  if (flow == Flow::exit) return Flow::exit;
  // A Y to "Terminate batch job" ends the callers too.
  return frames_.size() < depth ? Flow::jumped : Flow::next;
}

std::optional<fs::path> Interpreter::findBatch(std::string_view name) {
  if (name.find_first_of("\\:") != std::string_view::npos) {
    const auto where = drive_.place(name);
    if (!where) return std::nullopt;
    const auto file = batchFileName(where->name);
    if (!file) return std::nullopt;
    const auto found = findWithoutCase(where->folder, drive_.hostText(*file), false);
    if (!found) return std::nullopt;
    return where->folder / *found;
  }
  const auto file = batchFileName(name);
  if (!file) return std::nullopt;
  if (const auto found = findWithoutCase(drive_.hostFolder(), drive_.hostText(*file), false)) {
    return drive_.hostFolder() / *found;
  }
  const auto path = environment_.get("PATH");
  if (!path) return std::nullopt;
  std::string_view folders = *path;
  while (!folders.empty()) {
    const auto cut = folders.find(';');
    const std::string_view folder = trimBlanks(folders.substr(0, cut));
    folders = cut == std::string_view::npos ? std::string_view() : folders.substr(cut + 1);
    if (folder.empty()) continue;
    const auto host = drive_.folderOf(folder);
    if (!host) continue;
    if (const auto found = findWithoutCase(*host, drive_.hostText(*file), false)) {
      return *host / *found;
    }
  }
  return std::nullopt;
}

}  // namespace talvero::shell
