// DIR [path] [/W] [/P] [/B] [/L] [/S] [/O[order]] [/A[attributes]]: lists the files and folders
// of the drive whose names are DOS names, by name. /W lists names only, five to a line; /P waits
// after each screenful; /B gives the bare names (with /S their whole paths); /L in lower case;
// /S the folders below too; /O sorts, /A picks by attribute. DIRCMD's switches come first.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <system_error>

#include "base/upper_case.h"
#include "shell/commands/command_registry.h"
#include "shell/commands/command_steps.h"

namespace talvero::shell {

namespace {

namespace fs = std::filesystem;

// Turns the path word into a folder and a name pattern, folds DIRCMD's and the command's switches
// into one set of options, then lets the lister gather, filter, sort and print each folder. Entry
// rows go through one pager shared by the whole /S walk, so its count to this limit runs on from
// folder to folder, and a false from it unwinds the recursion as an interrupt. The lister's header
// flag and totals span the walk too: they decide on the volume line, the closing totals and the
// not-found message, so finish() must come after list().
constexpr int kScreenLines = 23;

// Works from the right, so an inserted comma never shifts a position still to come: 1234567
// becomes 1234,567 and then 1,234,567. Stopping at 0 keeps 123 from getting a leading comma.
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
  // Twelve-hour clock: hours 0 and 12 both show as 12, told apart by the a or p, and 13:05 shows
  // as 1:05p.
  const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%02d  %2d:%02d%c", local.tm_mon + 1,
                local.tm_mday, local.tm_year % 100, hour, local.tm_min,
                local.tm_hour < 12 ? 'a' : 'p');
  return buffer;
}

std::string listingLine(const DosDrive::Entry& entry) {
  // "." and ".." stay whole in the name column; splitting at their first dot would leave the name
  // empty.
  const auto dot = entry.name.starts_with('.') ? std::string::npos : entry.name.find('.');
  const std::string base = entry.name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : entry.name.substr(dot + 1);
  char buffer[96];
  // Both layouts put 15 characters between the extension and the date (a size takes 14 and a
  // space), so the dates line up.
  if (entry.folder) {
    std::snprintf(buffer, sizeof buffer, "%-8s %-3s <DIR>         %s\r\n", base.c_str(),
                  extension.c_str(), stamp(entry.modified).c_str());
  } else {
    std::snprintf(buffer, sizeof buffer, "%-8s %-3s%14s %s\r\n", base.c_str(), extension.c_str(),
                  withCommas(entry.size).c_str(), stamp(entry.modified).c_str());
  }
  return buffer;
}

// Only the root ends in a backslash: no names give C:\, while A and B give C:\A\B. Code that
// appends a name must check for it, as show() does.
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
    // Asked before writing, so after Ctrl+C this line is not shown, even when no paging was
    // wanted.
    if (call_.host.takeInterrupt()) return false;
    call_.io.out.write(text);
    // Lines count only while pausing is on, and the 23rd brings the prompt. Headings and count
    // lines are written around the pager and are not counted.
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

// Used both for reading DIRCMD and for the command's own entry, so the two accept the same
// letters. The colon follows O and A, the two whose values readOptions() uses.
constexpr std::string_view kSwitches = "WPBO:A:SL";

// What the switches ask, DIRCMD's first and the command's after them ("/-W" takes one back).
struct DirOptions {
  bool wide = false;
  bool pause = false;
  bool bare = false;
  bool lower = false;  // /L
  bool below = false;  // /S
  std::string order;   // /O: the letters N E D S G, each maybe after "-"; empty: by name
  std::optional<std::string> attributes;  // /A: D R H S A, each maybe after "-"
};

DirOptions readOptions(const CommandContext& call) {
  DirOptions options;
  std::vector<Switch> given;
  if (const auto preset = call.environment.get("DIRCMD")) {
    for (auto& one : readArguments(*preset, kSwitches).given) given.push_back(std::move(one));
  }
  for (const Switch& one : call.arguments.given) given.push_back(one);
  // Later switches overwrite earlier ones, which is why DIRCMD's go first: with DIRCMD=/W /P, DIR
  // /-W ends up paused but not wide.
  for (const Switch& one : given) {
    const bool on = !one.off;
    switch (one.letter) {
      case 'W': options.wide = on; break;
      case 'P': options.pause = on; break;
      case 'B': options.bare = on; break;
      case 'L': options.lower = on; break;
      case 'S': options.below = on; break;
      // /O alone means GN, folders first and then by name; /-O empties the order, and list() then
      // skips sorting.
      case 'O': options.order = on ? (one.value.empty() ? "GN" : upperAscii(one.value)) : ""; break;
      case 'A':
        if (on) {
          // /A alone stores an empty string, which is not the same as unset, but hasAttributes()
          // lets every entry through for it.
          options.attributes = upperAscii(one.value);
        } else {
          options.attributes.reset();
        }
        break;
      default: break;
    }
  }
  return options;
}

// Whether the entry has the attributes /A asks for; the drive keeps only D and R (H, S, A unset).
bool hasAttributes(const DosDrive::Entry& entry, const std::string& wanted) {
  bool want = true;
  // All the letters must hold, and a "-" counts for the next letter only: -DR keeps what is no
  // folder and is read-only. A letter other than D or R counts as unset, so H matches nothing and
  // -H everything.
  for (const char c : wanted) {
    if (c == '-') {
      want = false;
      continue;
    }
    const bool set = c == 'D' ? entry.folder : c == 'R' ? entry.readOnly : false;
    if (set != want) return false;
    want = true;
  }
  return true;
}

// /O's order: each letter a key, "-" before it the other way round.
void sortEntries(std::vector<DosDrive::Entry>& entries, const std::string& order) {
  const auto extensionOf = [](const std::string& name) {
    const auto dot = name.find('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
  };
  // The first key that differs decides; later ones only break ties, and full ties keep the order
  // they came in. G-S puts folders first, then the larger sizes before the smaller.
  std::stable_sort(entries.begin(), entries.end(), [&](const DosDrive::Entry& a, const DosDrive::Entry& b) {
    bool reverse = false;
    for (const char c : order) {
      if (c == '-') {
        reverse = true;
        continue;
      }
      int compared = 0;
      switch (c) {
        case 'N': compared = a.name.compare(b.name); break;
        case 'E': compared = extensionOf(a.name).compare(extensionOf(b.name)); break;
        case 'D': compared = a.modified < b.modified ? -1 : a.modified > b.modified ? 1 : 0; break;
        case 'S': compared = a.size < b.size ? -1 : a.size > b.size ? 1 : 0; break;
        case 'G': compared = (a.folder == b.folder) ? 0 : a.folder ? -1 : 1; break;
        default: break;
      }
      if (reverse) compared = -compared;
      // Cleared after each key, so a "-" turns round only the letter that follows it.
      reverse = false;
      if (compared != 0) return compared < 0;
    }
    return false;
  });
}

// Changes only the ASCII letters A to Z; other bytes, such as accented letters, stay as they are.
std::string lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Keeps references to the options and the pattern, so both must outlive it; run() holds them as
// locals beside it.
class Lister {
 public:
  Lister(CommandContext& call, const DirOptions& options, const std::string& pattern)
      : call_(call), options_(options), pattern_(pattern) {}

  // One folder's listing, then (/S) each folder below; false on Ctrl+C.
  bool list(const DosDrive::Place& where, Pager& pager) {
    DosDrive& drive = call_.drive;
    const std::string folder = folderName(drive, where.names);
    std::vector<DosDrive::Entry> entries;
    // The dot entries are made here, for folders below the root only. Added before the filter and
    // the sort, they obey /A and /O like the rest, and they make an otherwise empty folder count
    // as listed.
    if (!where.names.empty() && !options_.bare && matchesPattern(".", pattern_)) {
      DosDrive::Entry self{".", ".", true, false, 0, 0};
      // Reads the time from the folder's held descriptor; if that fails it stays 0. ".." is then
      // given the same time as ".".
      if (struct stat info{}; ::fstat(where.held.get(), &info) == 0) self.modified = info.st_mtime;
      entries.push_back(self);
      self.name = self.hostName = "..";
      entries.push_back(self);
    }
    for (auto& entry : drive.entries(where, pattern_)) entries.push_back(std::move(entry));
    if (options_.attributes) {
      std::erase_if(entries, [&](const DosDrive::Entry& e) { return !hasAttributes(e, *options_.attributes); });
    }
    if (!options_.order.empty()) sortEntries(entries, options_.order);
    if (!entries.empty()) {
      // The volume line comes once, before the first folder with something to show. With /S each
      // such folder gets its own heading, and folders without a match get none.
      if (!options_.bare && (options_.below || !header_)) {
        if (!header_) call_.io.out.write("\r\n Volume in drive C has no label\r\n");
        call_.io.out.write(" Directory of " + folder + "\r\n\r\n");
      }
      // Set in bare mode too, because run() uses it through any() to tell whether something was
      // found.
      header_ = true;
      if (!show(entries, folder, pager)) return false;
    }
    if (!options_.below) return true;
    // Reads the folder again with *.*, since the pattern and /A choose what is shown, not where to
    // descend: DIR *.TXT /S must still enter SUB. Links are skipped, so one pointing to a parent
    // cannot make the walk endless.
    for (const auto& entry : drive.entries(where, "*.*")) {
      if (!entry.folder || drive.isLink(where, entry.hostName)) continue;
      const auto inner = folderIn(drive, where, entry.name);
      if (inner && !list(*inner, pager)) return false;
    }
    return true;
  }

  // The counts' lines at the end ("Total files listed:" first with /S).
  void finish() {
    if (options_.bare || !header_) return;
    if (options_.below) call_.io.out.write("Total files listed:\r\n" + counts(files_, bytes_));
    std::error_code error;
    // The overload with an error code does not throw; on failure the line shows 0 bytes free.
    const auto space = fs::space(call_.drive.root(), error);
    char line[96];
    std::snprintf(line, sizeof line, "%33s bytes free\r\n",
                  withCommas(error ? 0 : space.available).c_str());
    call_.io.out.write(line);
  }
  bool any() const { return header_; }

 private:
  static std::string counts(int files, std::uintmax_t bytes) {
    char line[96];
    std::snprintf(line, sizeof line, "%9d file(s)%15s bytes\r\n", files, withCommas(bytes).c_str());
    return line;
  }

  bool show(const std::vector<DosDrive::Entry>& entries, const std::string& folder, Pager& pager) {
    int files = 0;
    std::uintmax_t bytes = 0;
    std::string row;
    int inRow = 0;
    for (const auto& listed : entries) {
      DosDrive::Entry entry = listed;
      if (options_.lower) entry.name = lowered(entry.name);
      // DOS counts its folders among the files, "." and ".." too; only files have bytes.
      ++files;
      bytes += entry.size;
      if (options_.bare) {
        const std::string shown = options_.below ? folder + (folder.ends_with('\\') ? "" : "\\") + entry.name
                                                 : entry.name;
        if (!pager.line((options_.lower ? lowered(shown) : shown) + "\r\n")) return false;
      } else if (options_.wide) {
        std::string cell = entry.folder ? "[" + entry.name + "]" : entry.name;
        // Five cells of 16 fill 80 columns; an 8.3 name in brackets takes at most 14, so a gap
        // remains.
        cell.resize(16, ' ');
        row += cell;
        if (++inRow == 5) {
          if (!pager.line(row + "\r\n")) return false;
          row.clear();
          inRow = 0;
        }
      } else if (!pager.line(listingLine(entry))) {
        return false;
      }
    }
    files_ += files;
    bytes_ += bytes;
    if (options_.bare) return true;
    // Writes the last, unfilled row: seven entries give a row of five here and then one of two.
    if (inRow > 0 && !pager.line(row + "\r\n")) return false;
    call_.io.out.write(counts(files, bytes));
    if (options_.below) call_.io.out.write("\r\n");
    return true;
  }

  CommandContext& call_;
  const DirOptions& options_;
  const std::string& pattern_;
  bool header_ = false;  // something was listed
  int files_ = 0;
  std::uintmax_t bytes_ = 0;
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
    // A name typed without a dot stands for every extension: DIR README looks for README.*.
    if (pattern && where->name.find('.') == std::string::npos) *pattern += ".*";
  }
  if (!where || !pattern) {
    call.refuse(dos_message::kFileNotFound);
    return Flow::next;
  }
  const DirOptions options = readOptions(call);
  Pager pager(call, options.pause, folderName(drive, where->names));
  Lister lister(call, options, *pattern);
  if (!lister.list(*where, pager)) return Flow::interrupted;
  // list() writes headings only for folders with entries, so when nothing matched the heading is
  // written here before the refusal. With /B the refusal comes alone.
  if (!lister.any()) {
    if (!options.bare) {
      call.io.out.write("\r\n Volume in drive C has no label\r\n Directory of " +
                        folderName(drive, where->names) + "\r\n\r\n");
    }
    call.refuse(dos_message::kFileNotFound);
    return Flow::next;
  }
  lister.finish();
  return Flow::next;
}

}  // namespace

// Sets no .most: run() itself refuses a second word, naming it in the message.
constinit const CommandEntry dirCommand{
    .name = "DIR",
    .help = "Lists the files and folders of a folder.\r\n\r\n"
            "DIR [path][name] [/W] [/P] [/B] [/L] [/S] [/O[[:]order]] [/A[[:]attributes]]\r\n\r\n"
            "  /W  wide    /P  a screenful at a time    /B  names only    /L  lower case\r\n"
            "  /S  the folders below too\r\n"
            "  /O  in order: N name, E extension, D date, S size, G folders first,\r\n"
            "      - before a letter the other way round (/O alone: /OGN)\r\n"
            "  /A  only those with the attributes: D folders, R read-only; - before a\r\n"
            "      letter: those without it (the drive keeps no H, S or A)\r\n\r\n"
            "SET DIRCMD=switches gives DIR switches first; /-W and so on take one back.\r\n",
    .run = run,
    .reading = Reading::words,
    .switches = kSwitches,
};

}  // namespace talvero::shell
