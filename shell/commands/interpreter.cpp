#include "shell/commands/interpreter.h"

#include <unistd.h>

#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "base/upper_case.h"
#include "base/utf8.h"
#include "shell/commands/command_registry.h"
#include "shell/commands/file_io.h"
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
  if (const CommandEntry* entry = commandNamed(commandKey(command.name))) {
    if (command.name.size() <= kNameLetters) return entry;
  }
  if (const std::size_t length = commandPrefix(command.name)) {
    rest = command.name.substr(length) + command.rest;
    return commandNamed(upperAscii(command.name.substr(0, length)));
  }
  return nullptr;
}

// COMMAND, COMMAND.COM or COMSPEC's C:\COMMAND.COM: the name of this shell.
bool isThisShell(std::string_view name) {
  // The drive and the leading backslash are taken off separately, so "C:\COMMAND.COM", "\COMMAND"
  // and "C:COMMAND" all match, while a path with a folder in it does not.
  std::string key = upperAscii(name);
  if (key.starts_with("C:")) key.erase(0, 2);
  if (key.starts_with("\\")) key.erase(0, 1);
  return key == "COMMAND" || key == "COMMAND.COM";
}

bool isDriveName(std::string_view name) {
  return name.size() == 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace

Interpreter::Interpreter(ShellHost& host, const fs::path& root, fs::path programFolder)
    : host_(host),
      drive_(root),
      programFolder_(std::move(programFolder)),
      terminal_(host, host.terminalUtf8()),
      keyboard_(host),
      utf8_(host.terminalUtf8()) {
  drive_.setUtf8(utf8_);
  environment_.set("COMSPEC", kComspec);
}

void Interpreter::message(std::string_view text) {
  console_->write(text);
  console_->finish();
}

void Interpreter::writeBlankLine() {
  if (console_ == &terminal_) {
    host_.write("\n");
  } else {
    console_->write("\r\n");
  }
}

std::string Interpreter::promptText() {
  const auto spec = environment_.get("PROMPT");
  if (!spec) return "C>";
  return expandPrompt(*spec, drive_.displayPath(), host_.clockMs());
}

void Interpreter::writePromptLine(std::string_view line) {
  if (blankPending_) writeBlankLine();
  blankPending_ = false;
  message(promptText() + std::string(line) + "\r\n");
}

void Interpreter::showCommand(std::string_view command) {
  blankPending_ = true;
  writePromptLine(command);
}

bool Interpreter::boot() {
  const auto name = findWithoutCase(drive_.root(), "AUTOEXEC.BAT", EntryKind::file);
  const fs::path file = drive_.root() / (name ? fs::path(*name) : fs::path("AUTOEXEC.BAT"));
  const std::optional<std::string>* held = heldRootBatch(file);
  if (held ? !*held : !name) return true;
  startBatch(file, {"AUTOEXEC"});
  return runFrames(0) != Flow::exit;
}

bool Interpreter::runTypedLine(std::string_view line) {
  const Flow flow = runLine(hostToCp437(line, utf8_));
  if (flow == Flow::exit) return false;
  if (!batches_.frames().empty()) return runFrames(0) != Flow::exit;
  return true;
}

void Interpreter::interact() {
  for (;;) {
    if (state_.echo) {
      if (blankPending_) writeBlankLine();
      blankPending_ = false;
      message(promptText());
    }
    const auto line = keys_->readLine();
    if (!line) {
      writeBlankLine();
      if (keys_->interrupted()) continue;
      return;
    }
    // An empty line follows each command when the next prompt shows, as on DOS.
    if (!runsNothing(*line)) blankPending_ = true;
    const Flow flow = runLine(*line);
    if (flow == Flow::exit) return;
    if (!batches_.frames().empty() && runFrames(0) == Flow::exit) return;
  }
}

Flow Interpreter::runFrames(std::size_t depth) {
  while (batches_.frames().size() > depth) {
    // Ctrl+C while the shell ran its own commands is answered before the next line.
    if (host_.takeInterrupt() && askTerminateBatch()) {
      batches_.frames().clear();
      break;
    }
    BatchFrame& frame = batches_.frames().back();
    const BatchRead read = readFrameLine(frame);
    if (read.kind == BatchRead::missing) {
      message(dos_message::kBatchMissing);
      batches_.frames().pop_back();
      continue;
    }
    if (read.kind == BatchRead::end) {
      batches_.frames().pop_back();
      continue;
    }
    frame.position = read.next;
    if (labelOf(read.text)) continue;
    const std::string line = expandBatchLine(read.text, frame.parameters, environment_);
    bool quiet = false;
    withoutQuietMark(line, quiet);
    const bool echoed = state_.echo && !quiet;
    if (echoed) writePromptLine(line);
    Flow flow = Flow::next;
    if (!runsNothing(line)) flow = runLine(line);
    if (echoed || !runsNothing(line)) blankPending_ = true;
    if (flow == Flow::exit) {
      batches_.frames().clear();
      return Flow::exit;
    }
    if (flow == Flow::interrupted && askTerminateBatch()) {
      batches_.frames().clear();
      break;
    }
  }
  // ECHO OFF in a batch file lasts until its end; the prompt comes back as it was.
  if (batches_.frames().empty()) state_.echo = echoBefore_;
  return Flow::next;
}

bool Interpreter::askTerminateBatch() {
  message(dos_message::kTerminateBatch);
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
  // The line a host command belongs to is this one until it ends, also after a line run inside
  // it (COMMAND /C) has ended.
  struct Current {
    std::string& line;
    std::string outer;
    ~Current() { line = std::move(outer); }
  } current{line_, std::exchange(line_, std::string(text))};
  // No failure of one line ends the shell (in a login session that would end the session): what
  // it left half done is undone as its files and pipes are given up.
  try {
    // A host command may have removed the current folder; the drive's root is always there.
    drive_.recover();
    return runPipeline(parsePipeline(text), text);
  } catch (const std::bad_alloc&) {
    message(dos_message::kInsufficientMemory);
  } catch (const std::exception&) {
    message(dos_message::kGeneralFailure);
  }
  fail();
  return Flow::next;
}

Flow Interpreter::runPipeline(const std::vector<Stage>& stages, std::string_view line) {
  // Each command is looked up once. A line of host commands alone goes to /bin/sh whole, with its
  // own pipes and redirections.
  std::vector<Lookup> lookups;
  bool allHost = true;
  for (const Stage& stage : stages) {
    lookups.push_back(lookUp(stage.text));
    allHost = allHost && lookups.back().kind == Lookup::Kind::host;
  }
  if (allHost) return runHost(line, -1, -1);

  UniqueFd carried;  // what the command before gave
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const Stage& stage = stages[i];
    const bool last = i + 1 == stages.size();
    if (stage.badRedirection) {
      message(dos_message::kFileCreationError);  // a redirection names no file
      fail();
      return Flow::next;
    }
    std::unique_ptr<Input> input;
    if (!stage.input.empty()) {
      auto source = drive_.openForReading(stage.input);
      switch (source.kind) {
        case DosDrive::ReadSource::file: input = std::make_unique<FileInput>(std::move(source.fd)); break;
        case DosDrive::ReadSource::nul: input = std::make_unique<StringInput>(""); break;
        case DosDrive::ReadSource::console: break;
        case DosDrive::ReadSource::device:
          message(deviceErrorText(source.deviceName, false));
          fail();
          return Flow::next;
        case DosDrive::ReadSource::notFound:
          message(dos_message::kFileNotFound);
          fail();
          return Flow::next;
      }
    } else if (i > 0) {
      input = std::make_unique<FileInput>(std::move(carried));
    }
    std::unique_ptr<Output> output;
    PipeOutput* toNext = nullptr;
    if (!stage.output.empty()) {
      auto target = drive_.openForWriting(stage.output, stage.append);
      switch (target.kind) {
        case DosDrive::WriteTarget::file: output = std::make_unique<FileOutput>(std::move(target.writer)); break;
        case DosDrive::WriteTarget::nul: output = std::make_unique<NulOutput>(); break;
        case DosDrive::WriteTarget::console: break;
        case DosDrive::WriteTarget::device:
          message(deviceErrorText(target.deviceName, true));
          fail();
          return Flow::next;
        case DosDrive::WriteTarget::refused:
          message(writeProblemText(target.problem));
          fail();
          return Flow::next;
      }
    } else if (!last) {
      UniqueFd pipe = drive_.pipeFile();
      if (!pipe) {
        message(dos_message::kPipeError);
        fail();
        return Flow::next;
      }
      auto next = std::make_unique<PipeOutput>(std::move(pipe));
      toNext = next.get();
      output = std::move(next);
    }
    Output& out = output ? *output : *console_;
    Input& in = input ? *input : *keys_;
    const Flow flow = run(lookups[i], stage.text, {out, in});
    if (flow == Flow::interrupted) {
      // An interrupted command's output file is not made: the old one stays.
      if (output)
        output->giveUp();
      else
        out.finish();
      return flow;
    }
    // The line's own file or pipe ends here; the console (a second interpreter's file too) stays.
    if (!output) out.finish();
    if (const std::string_view failure = output ? output->end() : std::string_view();
        !failure.empty()) {
      message(failure);
      fail();
      return flow;
    }
    if (toNext) carried = toNext->take();
    if (flow != Flow::next) return flow;
  }
  return Flow::next;
}

Flow Interpreter::runHost(std::string_view text, int input, int output) {
  // A session may let only some lines reach the host, each as a whole.
  if (!host_.limits().allowsHostLine(line_)) {
    message(dos_message::kBadCommand);
    fail();
    return Flow::next;
  }
  const std::string line = cp437ToHost(text, utf8_);
  const bool finished = input >= 0 || output >= 0
                            ? host_.runHostCommandPiped(line, drive_.hostFolder(), input, output)
                            : host_.runHostCommand(line, drive_.hostFolder());
  status_ = state_.errorLevel = host_.exitStatus();
  return finished ? Flow::next : Flow::interrupted;
}

Flow Interpreter::runPipedHost(std::string_view text, CommandIo io) {
  // What the host command reads and writes goes through files of no name, streamed.
  UniqueFd input;
  if (!io.in.isTerminal()) {
    input = drive_.pipeFile();
    PipeOutput toHost(std::move(input));
    while (auto line = io.in.readLine()) toHost.write(*line + "\n");
    input = toHost.take();
    if (!toHost.end().empty() || !input) {
      message(dos_message::kPipeError);
      fail();
      return Flow::next;
    }
  }
  if (io.out.isTerminal()) return runHost(text, input ? input.get() : -1, -1);
  UniqueFd output = drive_.pipeFile();
  if (!output) {
    message(dos_message::kPipeError);
    fail();
    return Flow::next;
  }
  const Flow flow = runHost(text, input ? input.get() : -1, output.get());
  ::lseek(output.get(), 0, SEEK_SET);
  std::string held;  // a character cut between two pieces
  readPieces(output, [&](std::string_view piece) {
    held += piece;
    const std::size_t whole = utf8_ ? wholeUtf8Length(held) : held.size();
    io.out.write(hostToCp437(std::string_view(held).substr(0, whole), utf8_));
    held.erase(0, whole);
    return true;
  });
  if (!held.empty()) io.out.write(hostToCp437(held, utf8_));
  return flow;
}

Interpreter::Lookup Interpreter::lookUp(std::string_view text) {
  Lookup found;
  found.command = splitCommandLine(text);
  const CommandLine& command = found.command;
  const auto is = [&](Lookup::Kind kind) {
    found.kind = kind;
    return found;
  };
  if (command.name.empty() && trimBlanks(command.rest).empty()) return is(Lookup::Kind::nothing);
  // COMMAND.COM and COMSPEC's C:\COMMAND.COM are COMMAND, the second interpreter.
  if (isThisShell(command.name)) {
    found.entry = &commandCommand;
    found.rest = command.rest;
    return is(Lookup::Kind::own);
  }
  if ((found.entry = lookupCommand(command, found.rest))) return is(Lookup::Kind::own);
  if (isDriveName(command.name))
    return is(trimBlanks(command.rest).empty() ? Lookup::Kind::drive : Lookup::Kind::bad);
  if (const Program program = matchProgram(command.name); program != Program::none) {
    found.file =
        programFolder_ / (program == Program::menu ? kMenuProgramName : kSetupProgramName);
    return is(Lookup::Kind::program);
  }
  // A DOS program or batch file of the drive, found as DOS finds them.
  if (!command.name.empty()) {
    if (auto file = findProgramFile(command.name)) {
      found.file = std::move(*file);
      return is(isDosProgramFile(found.file.filename().string()) ? Lookup::Kind::dosProgram
                                                                 : Lookup::Kind::batch);
    }
  }
  // A program of DOS that this shell does not have is never handed to the host, where it would
  // mean something else.
  if (!command.name.empty() && isDosProgram(commandKey(command.name))) return is(Lookup::Kind::bad);
  if (isHostCommand(hostWord(text), host_.searchPath(), drive_.hostFolder()))
    return is(Lookup::Kind::host);
  return is(Lookup::Kind::bad);
}

// Looks the text up at the time it runs and passes on the caller's input and output, so the
// command inside an IF or FOR shares their redirection.
Flow Interpreter::runCommand(std::string_view text, CommandIo io) {
  return run(lookUp(text), text, io);
}

Flow Interpreter::run(const Lookup& lookup, std::string_view text, CommandIo io) {
  const CommandLine& command = lookup.command;
  if (lookup.kind == Lookup::Kind::nothing) return Flow::next;
  status_ = 0;
  switch (lookup.kind) {
    case Lookup::Kind::nothing: return Flow::next;
    case Lookup::Kind::own: {
      CommandContext context{command.name, lookup.rest, {}, io, drive_, environment_,
                             state_, batches_, host_, *this};
      return runEntry(*lookup.entry, context);
    }
    case Lookup::Kind::drive:
      // C: is the one drive; any other letter is none.
      if (upperAscii(command.name[0]) != 'C') {
        message(dos_message::kInvalidDrive);
        fail();
      }
      return Flow::next;
    case Lookup::Kind::program: {
      if (!isExecutableFile(lookup.file)) break;
      const bool finished = host_.runProgram(lookup.file, drive_.hostFolder());
      status_ = state_.errorLevel = host_.exitStatus();
      return finished ? Flow::next : Flow::interrupted;
    }
    case Lookup::Kind::batch: {
      std::vector<std::string> parameters{command.name};
      for (auto& word : splitArguments(command.rest)) parameters.push_back(std::move(word));
      return startBatch(lookup.file, std::move(parameters));
    }
    case Lookup::Kind::dosProgram: {
      const bool finished = host_.runDosProgram(dosProgram(lookup.file, command.rest));
      status_ = state_.errorLevel = host_.exitStatus();
      return finished ? Flow::next : Flow::interrupted;
    }
    case Lookup::Kind::host: return runPipedHost(text, io);
    case Lookup::Kind::bad: break;
  }
  message(dos_message::kBadCommand);
  fail();
  return Flow::next;
}

const std::optional<std::string>* Interpreter::heldRootBatch(const fs::path& file) const {
  const HostLimits& limits = host_.limits();
  if (limits.heldBatchFiles.empty()) return nullptr;
  if (file.parent_path().lexically_normal() != drive_.root().lexically_normal()) return nullptr;
  return limits.heldBatchFile(upperAscii(file.filename().string()));
}

BatchFrame Interpreter::newFrame(const fs::path& file, std::vector<std::string> parameters) {
  BatchFrame frame{file, 0, std::move(parameters), nullptr};
  if (const std::optional<std::string>* held = heldRootBatch(file)) {
    frame.held = std::make_shared<const std::optional<std::string>>(*held);
  } else if (host_.limits().wholeBatchFiles) {
    frame.held =
        std::make_shared<const std::optional<std::string>>(readWholeBatch(file, kLargestHeldBatch));
  }
  return frame;
}

BatchRead readFrameLine(const BatchFrame& frame) {
  if (!frame.held) return readBatchLine(frame.file, frame.position);
  if (!*frame.held) return {BatchRead::missing, {}, frame.position};
  return readBatchLine(std::string_view(**frame.held), frame.position);
}

std::optional<std::uint64_t> findFrameLabel(const BatchFrame& frame, std::string_view label) {
  if (!frame.held) return findLabel(frame.file, label);
  if (!*frame.held) return std::nullopt;
  return findLabel(std::string_view(**frame.held), label);
}

Flow Interpreter::startBatch(const fs::path& file, std::vector<std::string> parameters) {
  if (batches_.frames().empty()) {
    echoBefore_ = state_.echo;
    batches_.frames().push_back(newFrame(file, std::move(parameters)));
  } else {
    batches_.frames().back() = newFrame(file, std::move(parameters));
  }
  return Flow::chained;
}

Flow Interpreter::runSecondShell(std::string_view line, bool stays, CommandIo io) {
  if (secondShells_ >= kDeepestCall) {
    message(dos_message::kInsufficientMemory);
    fail();
    return Flow::next;
  }
  // The caller's batch files, ECHO and FOR wait until the second interpreter ends.
  std::vector<BatchFrame> callers;
  callers.swap(batches_.frames());
  const ShellState caller = state_;
  const bool echoBefore = echoBefore_, blank = blankPending_;
  Output* const console = console_;
  Input* const keys = keys_;
  console_ = &io.out;
  keys_ = &io.in;
  state_.echo = true;
  state_.inFor = false;
  blankPending_ = false;
  ++secondShells_;
  Flow flow = Flow::next;
  if (stays && line.empty()) message("\r\n" + versionText() + "\r\n\r\n");
  if (!line.empty()) flow = runLine(line);
  if (flow != Flow::exit && !batches_.frames().empty()) flow = runFrames(0);
  if (stays && flow != Flow::exit) interact();
  --secondShells_;
  console_->finish();
  console_ = console;
  keys_ = keys;
  batches_.frames().swap(callers);
  // What the second one set (ERRORLEVEL, BREAK, VERIFY) stays; ECHO and FOR are the caller's.
  state_.echo = caller.echo;
  state_.inFor = caller.inFor;
  echoBefore_ = echoBefore;
  blankPending_ = blank;
  // EXIT ends the second interpreter only.
  return flow == Flow::interrupted ? Flow::interrupted : Flow::next;
}

Flow Interpreter::callBatch(const fs::path& file, std::vector<std::string> parameters) {
  if (batches_.frames().size() >= kDeepestCall) {
    message(dos_message::kInsufficientMemory);
    fail();
    return Flow::next;
  }
  if (batches_.frames().empty()) echoBefore_ = state_.echo;
  const std::size_t depth = batches_.frames().size();
  batches_.frames().push_back(newFrame(file, std::move(parameters)));
  // ECHO ON or OFF belongs to a batch level: the caller's comes back after the CALL.
  const bool echo = state_.echo;
  // A FOR of the called batch file is its own, not one nested in the caller's.
  const bool inFor = state_.inFor;
  state_.inFor = false;
  const Flow flow = runFrames(depth);
  state_.inFor = inFor;
  if (flow == Flow::exit) return Flow::exit;
  if (!batches_.frames().empty()) state_.echo = echo;
  // A Y to "Terminate batch job" ends the callers too.
  return batches_.frames().size() < depth ? Flow::jumped : Flow::next;
}

std::optional<fs::path> Interpreter::findProgramFile(std::string_view name) {
  const auto inFolder = [&](const fs::path& folder,
                            const std::vector<std::string>& names) -> std::optional<fs::path> {
    std::vector<std::string> hostNames;
    for (const auto& file : names) hostNames.push_back(drive_.hostText(file));
    if (const auto found = findWithoutCase(folder, hostNames, EntryKind::file))
      return folder / *found;
    return std::nullopt;
  };
  if (name.find_first_of("\\:") != std::string_view::npos) {
    const auto where = drive_.place(name);
    if (!where) return std::nullopt;
    return inFolder(where->folder, programFileNames(where->name));
  }
  const auto names = programFileNames(name);
  if (names.empty()) return std::nullopt;
  if (auto found = inFolder(drive_.hostFolder(), names)) return found;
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
    if (auto found = inFolder(*host, names)) return found;
  }
  return std::nullopt;
}

DosProgram Interpreter::dosProgram(const fs::path& file, std::string_view arguments) const {
  DosProgram program;
  program.driveRoot = drive_.root();
  program.folder = drive_.displayPath().substr(2);
  program.program = "C:";
  for (const auto& part : file.lexically_relative(drive_.root()))
    program.program += "\\" + drive_.dosText(part.string());
  program.arguments = std::string(arguments);
  return program;
}

}  // namespace talvero::shell
