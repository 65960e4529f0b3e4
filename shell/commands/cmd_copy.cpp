// COPY source [destination], COPY a+b[+...] destination: copies files of the drive. Several
// sources (joined by "+", or a wildcard for one destination file) are joined into one file as
// text: each up to its byte 26, the result ended by one byte 26 (/B joins them as bytes). A single
// file is copied byte for byte; a wildcard copies each file it matches. The copy is planned first
// (the sources found, the destination judged) and then done; nothing is written before the plan
// holds.
#include <cstdio>
#include <memory>

#include "base/upper_case.h"
#include "shell/commands/command_registry.h"
#include "shell/commands/file_io.h"

namespace talvero::shell {

namespace {

struct Source {
  std::optional<DosDrive::Place> place;  // nullopt for CON
  std::string hostName;
  std::string name;  // the DOS name
};

struct CopyPlan {
  // A refusal before anything is copied, with its line end; `noneCopied`: "0 file(s) copied"
  // follows it.
  std::string refusal;
  bool noneCopied = false;

  std::vector<Source> sources;
  DosDrive::Place into;             // the destination's folder
  std::string targetPattern;        // the destination's name, maybe with wildcards
  bool intoFolder = false;          // the sources keep their names
  bool joined = false;              // the sources go into one file
  bool text = false;                // up to each byte 26, one byte 26 at the end
  bool listed = false;              // each source's name is shown as it goes
};

CopyPlan refused(std::string text, bool noneCopied) {
  CopyPlan plan;
  plan.refusal = std::move(text);
  plan.noneCopied = noneCopied;
  return plan;
}

// The sources, the destination and the way of copying, from the words of the command.
CopyPlan planCopy(DosDrive& drive, const Arguments& arguments) {
  const std::vector<std::string>& words = arguments.words;
  if (words.size() > 2) return refused(std::string(dos_message::kTooManyParameters), false);
  const std::vector<std::string> specs = joinedPieces(words[0]);
  CopyPlan plan;
  bool wildcard = false;
  for (const std::string& spec : specs) {
    const auto where = drive.place(spec);
    if (where && deviceOf(where->name) == Device::console) {
      plan.sources.push_back({std::nullopt, {}, "CON"});
      continue;
    }
    const auto pattern = where ? cutDosName(where->name, true) : std::nullopt;
    if (!pattern) continue;
    wildcard = wildcard || hasWildcard(*pattern);
    for (const auto& entry : drive.entries(*where, *pattern)) {
      if (!entry.folder) plan.sources.push_back({where, entry.hostName, entry.name});
    }
  }
  if (plan.sources.empty()) {
    return refused(dos_message::withName(dos_message::kFileNotFoundNamed, upperAscii(words[0])), true);
  }

  // Where the copies go: a folder (the sources keep their names), a name pattern, or one file.
  const std::string target = words.size() > 1 ? words[1] : std::string();
  std::optional<DosDrive::Place> into = drive.place(target, true);
  plan.targetPattern = "*.*";
  if (!into || !into->name.empty()) {
    // A destination in no folder of the drive (one not there, outside it, another drive), or
    // whose name is no DOS name, can take no file.
    into = drive.place(target);
    const auto name = into ? cutDosName(into->name, true) : std::nullopt;
    if (!name) return refused(std::string(dos_message::kFileCreationError), true);
    plan.targetPattern = *name;
  }
  plan.into = std::move(*into);
  plan.intoFolder = plan.into.name.empty();
  plan.joined = specs.size() > 1 ||
                (wildcard && !hasWildcard(plan.targetPattern) && !plan.intoFolder);
  plan.text = plan.joined ? !arguments.has('B') : arguments.has('A');
  plan.listed = wildcard || specs.size() > 1;
  return plan;
}

// Does a plan: each destination file written whole or not at all.
class Copier {
 public:
  Copier(CommandContext& call, const CopyPlan& plan) : call_(call), plan_(plan) {}

  // The number of destination files made; interrupted() after a Ctrl+C.
  int run() {
    const auto& sources = plan_.sources;
    if (plan_.joined) {
      const std::string name = destinationOf(sources.front());
      std::vector<const Source*> parts;
      for (const Source& source : sources) {
        // The destination among the later sources: DOS joins without it.
        if (&source != &sources.front() && onItself(source, name)) continue;
        parts.push_back(&source);
      }
      return copyTo(name, parts) ? 1 : 0;
    }
    int copied = 0;
    for (const Source& source : sources) {
      if (interrupted_) break;
      const std::string name = destinationOf(source);
      if (onItself(source, name)) {
        if (plan_.listed) call_.io.out.write(source.name + "\r\n");
        call_.refuse(dos_message::kCopiedOntoItself);
        continue;
      }
      if (copyTo(name, {&source})) ++copied;
    }
    return copied;
  }
  bool interrupted() const { return interrupted_; }

 private:
  std::string destinationOf(const Source& source) const {
    return plan_.intoFolder ? source.name : applyPattern(source.name, plan_.targetPattern);
  }

  bool onItself(const Source& source, const std::string& name) {
    if (!source.place) return false;
    const auto host = call_.drive.hostName(plan_.into, name);
    const auto from = call_.drive.openForReading(*source.place, source.hostName);
    return host && from.kind == DosDrive::ReadSource::file &&
           call_.drive.sameFile(from.fd, plan_.into, *host);
  }

  // Streams one source into `out`; text ends at its byte 26. False when it cannot be read.
  bool copyInto(const Source& source, Output& out) {
    if (!source.place) {
      while (auto line = call_.io.in.readLine()) {
        const auto mark = line->find('\x1a');
        out.write(line->substr(0, mark) + (mark == std::string::npos ? "\r\n" : ""));
        if (mark != std::string::npos) break;
      }
      // Ctrl+C ends what is typed without making the file.
      if (call_.io.in.interrupted()) interrupted_ = true;
      return true;
    }
    const auto from = call_.drive.openForReading(*source.place, source.hostName);
    if (from.kind != DosDrive::ReadSource::file) return false;
    const Read read = readPieces(from.fd, [&](std::string_view piece) {
      if (call_.host.takeInterrupt()) {
        interrupted_ = true;
        return false;
      }
      const auto mark = plan_.text ? piece.find('\x1a') : std::string_view::npos;
      out.write(piece.substr(0, mark));
      return mark == std::string_view::npos;
    });
    return read != Read::failed;
  }

  // The destination as an output; nullptr and the refusal said when it cannot be written; the
  // terminal's own output for CON.
  std::unique_ptr<Output> open(const std::string& name, bool& refusedIt) {
    auto destination = call_.drive.openForWriting(plan_.into, name, false);
    refusedIt = false;
    switch (destination.kind) {
      case DosDrive::WriteTarget::file: return std::make_unique<FileOutput>(std::move(destination.writer));
      case DosDrive::WriteTarget::nul: return std::make_unique<NulOutput>();
      case DosDrive::WriteTarget::console: return nullptr;
      case DosDrive::WriteTarget::device:
        call_.refuse(deviceErrorText(destination.deviceName, true));
        break;
      case DosDrive::WriteTarget::refused: call_.refuse(writeProblemText(destination.problem)); break;
    }
    refusedIt = true;
    return nullptr;
  }

  // One destination file from the sources; true when it is whole and in place.
  bool copyTo(const std::string& name, const std::vector<const Source*>& parts) {
    bool refusedIt = false;
    const std::unique_ptr<Output> file = open(name, refusedIt);
    if (refusedIt) return false;
    Output& out = file ? *file : call_.io.out;
    bool whole = true;
    for (const Source* source : parts) {
      if (plan_.listed) call_.io.out.write(source->name + "\r\n");
      if (interrupted_) break;
      if (!copyInto(*source, out)) {
        call_.refuse(dos_message::kAccessDenied);
        whole = false;
      }
    }
    if (interrupted_) return false;  // the writer, never finished, leaves the old file
    if (plan_.text) out.write("\x1a");
    if (!file) return whole;
    if (const std::string_view failure = file->end(); !failure.empty()) {
      call_.refuse(failure);
      return false;
    }
    return whole || plan_.joined;
  }

  CommandContext& call_;
  const CopyPlan& plan_;
  bool interrupted_ = false;
};

void reportCopied(CommandContext& call, int copied) {
  char count[16];
  std::snprintf(count, sizeof count, "%9d", copied);
  call.io.out.write(dos_message::withName(dos_message::kFilesCopied, count));
}

Flow run(CommandContext& call) {
  const CopyPlan plan = planCopy(call.drive, call.arguments);
  if (!plan.refusal.empty()) {
    call.shell.message(plan.refusal);
    if (plan.noneCopied) reportCopied(call, 0);
    call.shell.fail();
    return Flow::next;
  }
  Copier copier(call, plan);
  const int copied = copier.run();
  if (copier.interrupted()) return Flow::interrupted;
  reportCopied(call, copied);
  return Flow::next;
}

}  // namespace

constinit const CommandEntry copyCommand{
    .name = "COPY",
    .help = "Copies files, or joins them into one.\r\n\r\nCOPY [/A | /B] source [destination]\r\n"
            "COPY [/A | /B] a+b[+...] destination\r\n\r\n  /A  as text (up to the end-of-file byte)\r\n"
            "  /B  as bytes\r\n",
    .run = run,
    .reading = Reading::words,
    .switches = "ABVY",
    .fewest = 1,
};

}  // namespace talvero::shell
