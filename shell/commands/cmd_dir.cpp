// DIR [path] [/W] [/P] [/B]: lists the files and folders of the drive whose names are DOS names,
// by name. /W lists names only, five to a line; /P waits after each screenful; /B gives the bare
// names.
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <system_error>

#include "base/upper_case.h"
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

namespace fs = std::filesystem;

constexpr int kScreenLines = 23;

std::string withCommas(std::uintmax_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

std::string stamp(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%02d  %2d:%02d%c", local.tm_mon + 1,
                local.tm_mday, local.tm_year % 100, hour, local.tm_min,
                local.tm_hour < 12 ? 'a' : 'p');
  return buffer;
}

std::string listingLine(const DosDrive::Entry& entry) {
  const auto dot = entry.name.starts_with('.') ? std::string::npos : entry.name.find('.');
  const std::string base = entry.name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : entry.name.substr(dot + 1);
  char buffer[96];
  if (entry.folder) {
    std::snprintf(buffer, sizeof buffer, "%-8s %-3s <DIR>         %s\r\n", base.c_str(),
                  extension.c_str(), stamp(entry.modified).c_str());
  } else {
    std::snprintf(buffer, sizeof buffer, "%-8s %-3s%14s %s\r\n", base.c_str(), extension.c_str(),
                  withCommas(entry.size).c_str(), stamp(entry.modified).c_str());
  }
  return buffer;
}

std::string folderName(const DosDrive& drive, const std::vector<std::string>& names) {
  std::string out = "C:\\";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += '\\';
    out += upperAscii(drive.dosText(names[i]));
  }
  return out;
}

// Writes lines, waiting after each screenful when asked to.
class Pager {
 public:
  Pager(CommandContext& call, bool pause, std::string folder)
      : call_(call), pause_(pause && call.io.out.isTerminal()), folder_(std::move(folder)) {}
  // False when Ctrl+C ended the wait or was pressed meanwhile.
  bool line(const std::string& text) {
    if (call_.host.takeInterrupt()) return false;
    call_.io.out.write(text);
    if (!pause_ || ++lines_ < kScreenLines) return true;
    lines_ = 0;
    call_.io.out.write(dos_message::kPressAnyKey);
    call_.io.out.finish();
    const bool key = call_.host.waitForKey();
    call_.io.out.write("\r\n\r\n(continuing " + folder_ + ")\r\n");
    return key;
  }

 private:
  CommandContext& call_;
  bool pause_;
  std::string folder_;
  int lines_ = 0;
};

Flow run(CommandContext& call) {
  const Arguments& arguments = call.arguments;
  if (arguments.words.size() > 1) {
    call.refuse(dos_message::withName(dos_message::kTooManyParametersNamed, arguments.words[1]));
    return Flow::next;
  }
  DosDrive& drive = call.drive;
  const std::string path = arguments.words.empty() ? std::string() : arguments.words[0];
  const auto where = drive.place(path, true);
  std::optional<std::string> pattern = "*.*";
  if (where && !where->name.empty()) {
    pattern = cutDosName(where->name, true);
    if (pattern && where->name.find('.') == std::string::npos) *pattern += ".*";
  }
  if (!where || !pattern) {
    call.refuse(dos_message::kFileNotFound);
    return Flow::next;
  }
  const bool wide = arguments.has('W');
  const bool bare = arguments.has('B');
  const std::string folder = folderName(drive, where->names);
  std::vector<DosDrive::Entry> entries;
  if (!where->names.empty() && !bare && matchesPattern(".", *pattern)) {
    DosDrive::Entry self{".", ".", true, 0, 0};
    if (struct stat info{}; ::fstat(where->held.get(), &info) == 0) self.modified = info.st_mtime;
    entries.push_back(self);
    self.name = self.hostName = "..";
    entries.push_back(self);
  }
  for (auto& entry : drive.entries(*where, *pattern)) entries.push_back(std::move(entry));

  Pager pager(call, arguments.has('P'), folder);
  if (!bare) {
    call.io.out.write("\r\n Volume in drive C has no label\r\n Directory of " + folder + "\r\n\r\n");
  }
  if (entries.empty()) {
    call.refuse(dos_message::kFileNotFound);
    return Flow::next;
  }
  int files = 0;
  std::uintmax_t bytes = 0;
  std::string row;
  int inRow = 0;
  for (const auto& entry : entries) {
    // DOS counts its folders among the files, "." and ".." too; only files have bytes.
    ++files;
    bytes += entry.size;
    if (bare) {
      if (!pager.line(entry.name + "\r\n")) return Flow::interrupted;
    } else if (wide) {
      std::string cell = entry.folder ? "[" + entry.name + "]" : entry.name;
      cell.resize(16, ' ');
      row += cell;
      if (++inRow == 5) {
        if (!pager.line(row + "\r\n")) return Flow::interrupted;
        row.clear();
        inRow = 0;
      }
    } else if (!pager.line(listingLine(entry))) {
      return Flow::interrupted;
    }
  }
  if (bare) return Flow::next;
  if (inRow > 0 && !pager.line(row + "\r\n")) return Flow::interrupted;
  std::error_code error;
  const auto space = fs::space(drive.root(), error);
  char line[96];
  std::snprintf(line, sizeof line, "%9d file(s)%15s bytes\r\n", files, withCommas(bytes).c_str());
  call.io.out.write(line);
  std::snprintf(line, sizeof line, "%33s bytes free\r\n",
                withCommas(error ? 0 : space.available).c_str());
  call.io.out.write(line);
  return Flow::next;
}

}  // namespace

constinit const CommandEntry dirCommand{
    .name = "DIR",
    .help = "Lists the files and folders of a folder.\r\n\r\nDIR [path][name] [/W] [/P] [/B]\r\n\r\n"
            "  /W  wide    /P  a screenful at a time    /B  names only\r\n",
    .run = run,
    .reading = Reading::words,
    .switches = "WPB",
};

}  // namespace talvero::shell
