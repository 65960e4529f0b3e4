// COPY source [destination], COPY a+b[+...] destination: copies files of the drive. Several
// sources (joined by "+", or a wildcard for one destination file) are joined into one file as
// text: each up to its byte 26, the result ended by one byte 26 (/B joins them as bytes). A single
// file is copied byte for byte; a wildcard copies each file it matches. "+" after a first source
// with a wildcard, into a destination with one, pairs the files by name: COPY *.TXT+*.REF *.DOC
// makes A.DOC of A.TXT and A.REF. /A and /B act on the file before them and every one after (COPY
// MID.TXT /A OUT.TXT /B reads to the byte 26 and adds none). At the prompt COPY asks before it
// writes over a file ("Overwrite B.TXT (Yes/No/All)?"), in a batch file not; COPYCMD=/Y or /-Y
// and the switches /Y and /-Y say otherwise. The copy is planned first (the sources found, the
// destination judged) and then done; nothing is written before the plan holds.
#include <cstdio>
#include <memory>

#include "base/upper_case.h"
#include "shell/commands/command_registry.h"
#include "shell/commands/command_steps.h"
#include "shell/commands/file_io.h"

namespace talvero::shell {

namespace {

struct Source {
  std::optional<DosDrive::Place> place;  // nullopt for CON
  std::string hostName;
  std::string name;  // the DOS name
};

// One destination file and what goes into it.
struct CopyJob {
  std::string name;           // the destination's DOS name
  std::vector<Source> parts;  // one, or several joined
};

struct CopyPlan {
  // A refusal before anything is copied, with its line end; `noneCopied`: "0 file(s) copied"
  // follows it.
  std::string refusal;
  bool noneCopied = false;

  std::vector<CopyJob> jobs;
  DosDrive::Place into;             // the destination's folder
  std::string shownFolder;          // the destination's folder as typed, for the question
  bool joined = false;              // each job joins its parts into one file
  bool readText = false;            // a source ends at its byte 26
  bool markEnd = false;             // one byte 26 ends the destination
  bool listed = false;              // each source's name is shown as it goes
  bool ask = false;                 // ask before writing over a file
};

CopyPlan refused(std::string text, bool noneCopied) {
  CopyPlan plan;
  plan.refusal = std::move(text);
  plan.noneCopied = noneCopied;
  return plan;
}

// The sources, the destination and the way of copying, from the words of the command.
CopyPlan planCopy(const CommandContext& call) {
  DosDrive& drive = call.drive;
  const Arguments& arguments = call.arguments;
  const std::vector<std::string>& words = arguments.words;
  if (words.size() > 2) return refused(std::string(dos_message::kTooManyParameters), false);
  const std::vector<std::string> specs = joinedPieces(words[0]);
  CopyPlan plan;
  std::vector<std::vector<Source>> bySpec;  // the files of each source, in order
  std::vector<std::string> patterns;        // each source's name pattern
  bool wildcard = false;
  bool any = false;
  for (const std::string& spec : specs) {
    bySpec.emplace_back();
    patterns.emplace_back();
    const auto where = drive.place(spec);
    if (where && deviceOf(where->name) == Device::console) {
      bySpec.back().push_back({std::nullopt, {}, "CON"});
      patterns.back() = "CON";
      any = true;
      continue;
    }
    const auto pattern = where ? cutDosName(where->name, true) : std::nullopt;
    if (!pattern) continue;
    patterns.back() = *pattern;
    wildcard = wildcard || hasWildcard(*pattern);
    for (const auto& entry : drive.entries(*where, *pattern)) {
      if (!entry.folder) bySpec.back().push_back({where, entry.hostName, entry.name});
    }
    any = any || !bySpec.back().empty();
  }
  if (!any) {
    return refused(dos_message::withName(dos_message::kFileNotFoundNamed, upperAscii(words[0])), true);
  }

  // Where the copies go: a folder (the sources keep their names), a name pattern, or one file.
  const std::string target = words.size() > 1 ? words[1] : std::string();
  std::optional<DosDrive::Place> into = drive.place(target, true);
  std::string targetPattern = "*.*";
  if (!into || !into->name.empty()) {
    // A destination in no folder of the drive (one not there, outside it, another drive), or
    // whose name is no DOS name, can take no file.
    into = drive.place(target);
    const auto name = into ? cutDosName(into->name, true) : std::nullopt;
    if (!name) return refused(std::string(dos_message::kFileCreationError), true);
    targetPattern = *name;
  }
  plan.into = std::move(*into);
  const bool intoFolder = plan.into.name.empty();
  if (intoFolder) {
    plan.shownFolder = upperAscii(target);
    if (!target.empty() && !target.ends_with('\\') && !target.ends_with(':')) plan.shownFolder += '\\';
  } else {
    plan.shownFolder = upperAscii(target.substr(0, target.find_last_of("\\:") + 1));
  }
  const auto destinationOf = [&](const Source& source) {
    return intoFolder ? source.name : applyPattern(source.name, targetPattern);
  };
  const bool firstWild = hasWildcard(patterns.front());
  const bool paired = specs.size() > 1 && firstWild && (intoFolder || hasWildcard(targetPattern));
  plan.joined = specs.size() > 1 || (wildcard && !hasWildcard(targetPattern) && !intoFolder);
  if (paired) {
    // Each file of the first source with the files of the others that its name gives.
    for (const Source& first : bySpec.front()) {
      CopyJob job{destinationOf(first), {first}};
      for (std::size_t k = 1; k < bySpec.size(); ++k) {
        const std::string wanted = applyPattern(first.name, patterns[k]);
        for (const Source& other : bySpec[k]) {
          if (!other.place || other.name == wanted) {
            job.parts.push_back(other);
            break;
          }
        }
      }
      plan.jobs.push_back(std::move(job));
    }
  } else if (plan.joined) {
    CopyJob job;
    for (auto& files : bySpec) {
      for (auto& source : files) job.parts.push_back(std::move(source));
    }
    job.name = destinationOf(job.parts.front());
    plan.jobs.push_back(std::move(job));
  } else {
    for (auto& source : bySpec.front()) {
      std::string name = destinationOf(source);
      plan.jobs.push_back({std::move(name), {std::move(source)}});
    }
  }
  // /A or /B acts on the file before it and every one after: the sources take the last one given
  // before the destination, the destination the last of all.
  const Switch* sourceMode = nullptr;
  const Switch* destinationMode = nullptr;
  for (const Switch& given : arguments.given) {
    if (given.letter != 'A' && given.letter != 'B') continue;
    if (given.wordsBefore <= 1) sourceMode = &given;
    destinationMode = &given;
  }
  plan.readText = sourceMode ? sourceMode->letter == 'A' : plan.joined;
  plan.markEnd = destinationMode ? destinationMode->letter == 'A' : plan.joined;
  plan.listed = wildcard || specs.size() > 1;
  plan.ask = asksBeforeOverwrite(call);
  return plan;
}

// Does a plan: each destination file written whole or not at all.
class Copier {
 public:
  Copier(CommandContext& call, const CopyPlan& plan) : call_(call), plan_(plan) {}

  // The number of destination files made; interrupted() after a Ctrl+C.
  int run() {
    int copied = 0;
    for (const CopyJob& job : plan_.jobs) {
      if (interrupted_) break;
      if (!plan_.joined && onItself(job.parts.front(), job.name)) {
        if (plan_.listed) call_.io.out.write(job.parts.front().name + "\r\n");
        call_.refuse(dos_message::kCopiedOntoItself);
        continue;
      }
      std::vector<const Source*> parts;
      for (const Source& source : job.parts) {
        // The destination among the later sources: DOS joins without it.
        if (&source != &job.parts.front() && onItself(source, job.name)) continue;
        parts.push_back(&source);
      }
      if (copyTo(job.name, parts)) ++copied;
    }
    return copied;
  }
  bool interrupted() const { return interrupted_; }

 private:
  // Whether the file may be written: no file of the name there, or the answer to the question.
  // The first source's name is shown before the question (`shown`).
  bool mayWrite(const std::string& name, const Source& first, bool& shown) {
    if (!plan_.ask || all_) return true;
    const auto there = call_.drive.entries(plan_.into, name);
    if (there.empty() || there.front().folder) return true;
    if (plan_.joined && onItself(first, name)) return true;  // COPY A+B A adds to A
    if (plan_.listed) call_.io.out.write(first.name + "\r\n");
    shown = plan_.listed;
    const char answer =
        askLetters(call_, dos_message::withName(dos_message::kOverwrite, plan_.shownFolder + name), "YNA");
    if (answer == 'A') all_ = true;
    return answer == 'Y' || answer == 'A';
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
      const Read read = readPieces(typed_, [&](std::string_view piece) {
        out.write(piece);
        return true;
      });
      typed_ = UniqueFd();  // a second CON gets nothing more
      return read != Read::failed;
    }
    const auto from = call_.drive.openForReading(*source.place, source.hostName);
    if (from.kind != DosDrive::ReadSource::file) return false;
    const Read read = readPieces(from.fd, [&](std::string_view piece) {
      if (call_.host.takeInterrupt()) {
        interrupted_ = true;
        return false;
      }
      const auto mark = plan_.readText ? piece.find('\x1a') : std::string_view::npos;
      out.write(piece.substr(0, mark));
      return mark == std::string_view::npos;
    });
    return read != Read::failed;
  }

  // The destination as an output; nullptr and the refusal said when it cannot be written; the
  // terminal's own output for CON.
  std::unique_ptr<Output> open(const std::string& name, bool& refusedIt) {
    // A file made where none was is put in place without the syncs, as a host copy is: a COPY
    // of many files would wait for the disk at each. One replaced keeps every sync, so that a
    // power loss cannot leave it empty.
    auto destination = call_.drive.openForWriting(plan_.into, name, false, Durability::thisRun);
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

  // What CON gives, up to its ^Z (or the end of an input that is no terminal), into a file of no
  // name, before the destination is made: a terminal that goes away first (a hang-up) leaves
  // nothing on the drive. False then, or when the text cannot be held.
  bool readConsole() {
    PipeOutput held(call_.drive.pipeFile());
    bool ended = !call_.io.in.isTerminal();
    while (auto line = call_.io.in.readLine()) {
      const auto mark = line->find('\x1a');
      held.write(line->substr(0, mark) + (mark == std::string::npos ? "\r\n" : ""));
      if (mark != std::string::npos) {
        ended = true;
        break;
      }
    }
    if (call_.io.in.interrupted()) interrupted_ = true;
    if (!ended || interrupted_) return false;
    if (!held.end().empty()) {
      call_.refuse(dos_message::kPipeError);
      return false;
    }
    typed_ = held.take();
    return bool(typed_);
  }

  // One destination file from the sources; true when it is whole and in place.
  bool copyTo(const std::string& name, const std::vector<const Source*>& parts) {
    bool shown = false;
    if (!mayWrite(name, *parts.front(), shown)) {
      if (plan_.listed) {
        for (const Source* source : parts) {
          if (source != parts.front() || !shown) call_.io.out.write(source->name + "\r\n");
        }
      }
      return false;
    }
    for (const Source* source : parts) {
      if (!source->place && !typed_ && !readConsole()) return false;
    }
    bool refusedIt = false;
    const std::unique_ptr<Output> file = open(name, refusedIt);
    if (refusedIt) return false;
    Output& out = file ? *file : call_.io.out;
    bool whole = true;
    for (const Source* source : parts) {
      if (plan_.listed && (source != parts.front() || !shown)) call_.io.out.write(source->name + "\r\n");
      if (interrupted_) break;
      if (!copyInto(*source, out)) {
        call_.refuse(dos_message::kAccessDenied);
        whole = false;
      }
    }
    if (interrupted_) return false;  // the writer, never finished, leaves the old file
    if (plan_.markEnd) out.write("\x1a");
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
  bool all_ = false;  // "All" was the answer: no more questions
  UniqueFd typed_;    // what CON gave, from its start
};

void reportCopied(CommandContext& call, int copied) {
  char count[16];
  std::snprintf(count, sizeof count, "%9d", copied);
  call.io.out.write(dos_message::withName(dos_message::kFilesCopied, count));
}

Flow run(CommandContext& call) {
  const CopyPlan plan = planCopy(call);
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
    .help = "Copies files, or joins them into one.\r\n\r\n"
            "COPY [/Y | /-Y] [/A | /B] source [/A | /B] [destination [/A | /B]]\r\n"
            "COPY [/A | /B] a+b[+...] destination\r\n\r\n"
            "  /A   as text: a source up to its end-of-file byte, the copy ended by one\r\n"
            "  /B   as bytes\r\n"
            "  /Y   writes over a file without asking\r\n"
            "  /-Y  asks first (also in a batch file)\r\n\r\n"
            "COPYCMD=/Y or /-Y sets what COPY does without /Y or /-Y.\r\n"
            "COPY *.TXT+*.REF *.DOC joins A.TXT and A.REF into A.DOC, and so on.\r\n",
    .run = run,
    .reading = Reading::words,
    .switches = "ABVY",
    .fewest = 1,
};

}  // namespace talvero::shell
