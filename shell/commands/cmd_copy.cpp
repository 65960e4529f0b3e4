// COPY source [destination], COPY a+b[+...] destination: copies files of the drive. Several
// sources (joined by "+", or a wildcard for one destination file) are joined into one file as
// text: each up to its byte 26, the result ended by one byte 26 (/B joins them as bytes). A single
// file is copied byte for byte; a wildcard copies each file it matches.
#include <unistd.h>

#include <cstdio>
#include <system_error>

#include "shell/commands/commands.h"

namespace talvero::shell {

namespace {

namespace fs = std::filesystem;

struct Source {
  fs::path path;      // empty for CON
  std::string name;   // the DOS name
};

std::optional<std::string> readFile(const fs::path& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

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
      sources.push_back({{}, "CON"});
      continue;
    }
    const auto pattern = where ? dosFileName(where->name, true) : std::nullopt;
    if (!pattern) continue;
    wildcard = wildcard || hasWildcard(*pattern);
    for (const auto& entry : drive.entries(where->folder, *pattern)) {
      if (!entry.folder) sources.push_back({where->folder / entry.hostName, entry.name});
    }
  }
  if (sources.empty()) {
    shell.message("File not found - " + upperAscii(words[0]) + "\r\n");
    shell.message("        0 file(s) copied\r\n");
    shell.fail();
    return Flow::next;
  }

  // Where the copies go: a folder (the sources keep their names), a name pattern, or one file.
  const std::string target = words.size() > 1 ? words[1] : std::string();
  std::optional<fs::path> intoFolder;
  std::string targetPattern = "*.*";
  if (target.empty()) {
    intoFolder = drive.hostFolder();
  } else if (auto folder = drive.place(target, true); folder && folder->name.empty()) {
    intoFolder = folder->folder;
  } else {
    // A destination in no folder of the drive (one not there, outside it, another drive), or
    // whose name is no DOS name, can take no file.
    const auto name = folder ? dosFileName(folder->name, true) : std::nullopt;
    if (!name) {
      shell.message("File creation error\r\n");
      shell.fail();
      return Flow::next;
    }
    targetPattern = *name;
  }
  const bool joined = specs.size() > 1 || (wildcard && !hasWildcard(targetPattern) && !intoFolder);
  const bool text = joined ? switches.find('B') == std::string::npos
                           : switches.find('A') != std::string::npos;

  auto contentOf = [&](const Source& source) -> std::optional<std::string> {
    std::optional<std::string> bytes;
    if (source.path.empty()) {
      std::string typed;
      while (auto line = call.io.in.readLine()) {
        const auto mark = line->find('\x1a');
        typed += line->substr(0, mark) + (mark == std::string::npos ? "\r\n" : "");
        if (mark != std::string::npos) break;
      }
      bytes = typed;
    } else {
      bytes = readFile(source.path);
    }
    if (bytes && text) bytes = bytes->substr(0, bytes->find('\x1a'));
    return bytes;
  };
  auto write = [&](const std::string& dosPath, const std::string& bytes) {
    const auto out = drive.openForWriting(dosPath, false);
    switch (out.kind) {
      case DosDrive::WriteTarget::file: {
        FileOutput file(out.fd);
        file.write(bytes);
        return true;
      }
      case DosDrive::WriteTarget::console: call.io.out.write(bytes); return true;
      case DosDrive::WriteTarget::nul: return true;
      case DosDrive::WriteTarget::accessDenied: shell.message("Access denied\r\n"); break;
      case DosDrive::WriteTarget::creationError: shell.message("File creation error\r\n"); break;
    }
    shell.fail();
    return false;
  };
  auto samePath = [](const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
  };
  auto destinationOf = [&](const Source& source) {
    const std::string name = intoFolder ? source.name : applyPattern(source.name, targetPattern);
    const fs::path folder = intoFolder ? *intoFolder : drive.place(target)->folder;
    return std::pair<fs::path, std::string>(folder, name);
  };
  auto dosPathOf = [&](const fs::path& folder, const std::string& name) {
    const fs::path relative = folder.lexically_relative(drive.root());
    std::string path = "C:\\";
    for (const auto& part : relative) {
      if (part == ".") continue;
      path += part.string() + "\\";
    }
    return path + name;
  };

  int copied = 0;
  if (joined) {
    const auto [folder, name] = destinationOf(sources.front());
    const auto existing = drive.hostName(folder, name);
    std::string bytes;
    for (const Source& source : sources) {
      if (wildcard && specs.size() == 1) shell.message(source.name + "\r\n");
      if (existing && !source.path.empty() && samePath(source.path, *existing) &&
          &source != &sources.front()) {
        continue;  // the destination among the later sources: its content is gone already
      }
      const auto part = contentOf(source);
      if (!part) {
        shell.message("Access denied\r\n");
        shell.fail();
        continue;
      }
      bytes += *part;
    }
    if (text) bytes += '\x1a';
    if (write(dosPathOf(folder, name), bytes)) copied = 1;
  } else {
    for (const Source& source : sources) {
      const auto [folder, name] = destinationOf(source);
      const auto existing = drive.hostName(folder, name);
      if (wildcard) shell.message(source.name + "\r\n");
      if (existing && !source.path.empty() && samePath(source.path, *existing)) {
        shell.message("File cannot be copied onto itself\r\n");
        shell.fail();
        continue;
      }
      auto bytes = contentOf(source);
      if (!bytes) {
        shell.message("Access denied\r\n");
        shell.fail();
        continue;
      }
      if (text) *bytes += '\x1a';
      if (write(dosPathOf(folder, name), *bytes)) ++copied;
    }
  }
  char line[48];
  std::snprintf(line, sizeof line, "%9d file(s) copied\r\n", copied);
  call.io.out.write(line);
  return Flow::next;
}

}  // namespace talvero::shell
