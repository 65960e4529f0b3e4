// COPY source [destination], COPY a+b[+...] destination: copies files of the drive. Several
// sources (joined by "+", or a wildcard for one destination file) are joined into one file as
// text: each up to its byte 26, the result ended by one byte 26 (/B joins them as bytes). A single
// file is copied byte for byte; a wildcard copies each file it matches.
#include <cstdio>
#include <memory>

#include "shell/commands/commands.h"
#include "shell/commands/file_io.h"

namespace talvero::shell {

namespace {

struct Source {
  std::optional<DosDrive::Place> place;  // nullopt for CON
  std::string hostName;
  std::string name;  // the DOS name
};

// The words of the arguments with the pieces joined by "+" kept together.
std::vector<std::string> copyWords(std::string_view rest, std::string& switches, std::string& bad) {
  std::vector<std::string> words;
  bool join = false;
  std::size_t i = 0;
  while (i < rest.size()) {
    const char c = rest[i];
    if (isBlank(c) || c == ',' || c == ';') {
      ++i;
      continue;
    }
    if (c == '/') {
      const char s = i + 1 < rest.size() ? static_cast<char>(upperAscii(rest.substr(i + 1, 1))[0]) : 0;
      if (s == 'A' || s == 'B' || s == 'V' || s == 'Y') {
        switches += s;
      } else if (bad.empty()) {
        bad = std::string(rest.substr(i, 2));
      }
      i += 2;
      continue;
    }
    if (c == '+') {
      if (!words.empty()) words.back() += '+';
      join = true;
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < rest.size() && !isBlank(rest[i]) && rest[i] != '/' && rest[i] != '+' &&
           rest[i] != ',' && rest[i] != ';') {
      ++i;
    }
    const std::string word(rest.substr(start, i - start));
    if (join && !words.empty()) {
      words.back() += word;
    } else {
      words.push_back(word);
    }
    join = false;
  }
  for (auto& word : words) {
    while (!word.empty() && word.back() == '+') word.pop_back();
  }
  return words;
}

std::vector<std::string> splitPlus(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto plus = text.find('+', start);
    const std::string_view part = text.substr(start, plus == std::string_view::npos ? plus : plus - start);
    if (!part.empty()) parts.emplace_back(part);
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  return parts;
}

}  // namespace

Flow runCopy(Interpreter& shell, const Invocation& call) {
  std::string switches;
  std::string bad;
  const std::vector<std::string> words = copyWords(call.rest, switches, bad);
  if (!bad.empty()) {
    shell.message("Invalid switch - " + bad + "\r\n");
    shell.fail();
    return Flow::next;
  }
  if (words.empty()) {
    shell.message("Required parameter missing\r\n");
    shell.fail();
    return Flow::next;
  }
  if (words.size() > 2) {
    shell.message("Too many parameters\r\n");
    shell.fail();
    return Flow::next;
  }
  DosDrive& drive = shell.drive();
  const std::vector<std::string> specs = splitPlus(words[0]);
  bool wildcard = false;
  std::vector<Source> sources;
  for (const std::string& spec : specs) {
    const auto where = drive.place(spec);
    if (where && deviceOf(where->name) == Device::console) {
      sources.push_back({std::nullopt, {}, "CON"});
      continue;
    }
    const auto pattern = where ? cutDosName(where->name, true) : std::nullopt;
    if (!pattern) continue;
    wildcard = wildcard || hasWildcard(*pattern);
    for (const auto& entry : drive.entries(*where, *pattern)) {
      if (!entry.folder) sources.push_back({where, entry.hostName, entry.name});
    }
  }
  char count[48];
  const auto report = [&](int copied) {
    std::snprintf(count, sizeof count, "%9d file(s) copied\r\n", copied);
    call.io.out.write(count);
  };
  if (sources.empty()) {
    shell.message("File not found - " + upperAscii(words[0]) + "\r\n");
    report(0);
    shell.fail();
    return Flow::next;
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
    if (!name) {
      shell.message("File creation error\r\n");
      report(0);
      shell.fail();
      return Flow::next;
    }
    targetPattern = *name;
  }
  const bool intoFolder = into->name.empty();
  const bool joined = specs.size() > 1 || (wildcard && !hasWildcard(targetPattern) && !intoFolder);
  const bool text = joined ? switches.find('B') == std::string::npos
                           : switches.find('A') != std::string::npos;
  const bool listed = wildcard || specs.size() > 1;

  bool interrupted = false;
  // Streams one source into `out`; text ends at its byte 26. False when it cannot be read.
  const auto copyInto = [&](const Source& source, Output& out) {
    if (!source.place) {
      while (auto line = call.io.in.readLine()) {
        const auto mark = line->find('\x1a');
        out.write(line->substr(0, mark) + (mark == std::string::npos ? "\r\n" : ""));
        if (mark != std::string::npos) break;
      }
      return true;
    }
    const auto from = drive.openForReading(*source.place, source.hostName);
    if (from.kind != DosDrive::ReadSource::file) return false;
    const Read read = readPieces(from.fd, [&](std::string_view piece) {
      if (shell.host().takeInterrupt()) {
        interrupted = true;
        return false;
      }
      const auto mark = text ? piece.find('\x1a') : std::string_view::npos;
      out.write(piece.substr(0, mark));
      return mark == std::string_view::npos;
    });
    return read != Read::failed;
  };
  const auto onItself = [&](const Source& source, const std::string& name) {
    if (!source.place) return false;
    const auto host = drive.hostName(*into, name);
    const auto from = drive.openForReading(*source.place, source.hostName);
    return host && from.kind == DosDrive::ReadSource::file && drive.sameFile(from.fd, *into, *host);
  };
  // One destination file from the sources; true when it is whole and in place.
  const auto copyTo = [&](const std::string& name, const std::vector<const Source*>& parts) {
    auto destination = drive.openForWriting(*into, name, false);
    std::unique_ptr<Output> file;
    switch (destination.kind) {
      case DosDrive::WriteTarget::file:
        file = std::make_unique<FileOutput>(std::move(destination.writer));
        break;
      case DosDrive::WriteTarget::nul: file = std::make_unique<NulOutput>(); break;
      case DosDrive::WriteTarget::console: break;
      case DosDrive::WriteTarget::device:
        shell.message(deviceErrorText(destination.deviceName, true));
        shell.fail();
        return false;
      case DosDrive::WriteTarget::refused:
        shell.message(writeProblemText(destination.problem));
        shell.fail();
        return false;
    }
    Output& out = file ? *file : call.io.out;
    bool whole = true;
    for (const Source* source : parts) {
      if (listed) call.io.out.write(source->name + "\r\n");
      if (interrupted) break;
      if (!copyInto(*source, out)) {
        shell.message("Access denied\r\n");
        shell.fail();
        whole = false;
      }
    }
    if (interrupted) return false;  // the writer, never finished, leaves the old file
    if (text) out.write("\x1a");
    if (!file) return whole;
    if (const std::string_view failure = file->end(); !failure.empty()) {
      shell.message(failure);
      shell.fail();
      return false;
    }
    return whole || joined;
  };

  int copied = 0;
  if (joined) {
    const std::string name =
        intoFolder ? sources.front().name : applyPattern(sources.front().name, targetPattern);
    std::vector<const Source*> parts;
    for (const Source& source : sources) {
      // The destination among the later sources: DOS joins without it.
      if (&source != &sources.front() && onItself(source, name)) continue;
      parts.push_back(&source);
    }
    if (copyTo(name, parts)) copied = 1;
  } else {
    for (const Source& source : sources) {
      if (interrupted) break;
      const std::string name = intoFolder ? source.name : applyPattern(source.name, targetPattern);
      if (onItself(source, name)) {
        if (listed) call.io.out.write(source.name + "\r\n");
        shell.message("File cannot be copied onto itself\r\n");
        shell.fail();
        continue;
      }
      if (copyTo(name, {&source})) ++copied;
    }
  }
  if (interrupted) return Flow::interrupted;
  report(copied);
  return Flow::next;
}

}  // namespace talvero::shell
