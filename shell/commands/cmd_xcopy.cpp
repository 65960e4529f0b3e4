// XCOPY source [destination] [/P] [/S [/E]] [/V] [/Y | /-Y]: copies files, and with /S the
// folders below that hold files (/E the empty ones too), byte for byte. A source that is a
// folder stands for its files. A destination that ends in "\" or is a folder takes the copies;
// one that is not there, for more than one file, is asked about ("(F = file, D = directory)?").
// /P asks before each file, and over a file that is there XCOPY asks as COPY does. Each file is
// listed as it is copied; "N File(s) copied" ends. A link is never followed into.
#include <algorithm>
#include <memory>

#include "shell/commands/command_registry.h"
#include "shell/commands/command_steps.h"
#include "shell/commands/file_io.h"

namespace talvero::shell {

namespace {

class XCopy {
 public:
  XCopy(CommandContext& call, bool ask) : call_(call), ask_(ask) {}

  // The files of `pattern` in `from` into the folder `into` (made when needed), then the folders
  // below with /S; false on Ctrl+C.
  bool copyFolder(const DosDrive::Place& from, const std::string& pattern, const DosDrive::Place& into,
                  const std::string& shownFrom) {
    for (const auto& entry : call_.drive.entries(from, pattern)) {
      if (entry.folder) continue;
      if (call_.host.takeInterrupt()) return false;
      if (!copyFile(from, entry, into, entry.name, shownFrom + entry.name)) return !interrupted_;
    }
    if (!call_.arguments.has('S') && !call_.arguments.has('E')) return true;
    for (const auto& entry : call_.drive.entries(from, "*.*")) {
      if (!entry.folder || call_.drive.isLink(from, entry.hostName)) continue;
      const auto inner = folderIn(call_.drive, from, entry.name);
      if (!inner) continue;
      if (!call_.arguments.has('E') && !holdsFiles(*inner, pattern)) continue;
      const auto target = madeFolder(into, entry.name);
      if (!target) {
        call_.refuse(dos_message::kCannotMakeFolder);
        continue;
      }
      if (!copyFolder(*inner, pattern, *target, shownFrom + entry.name + "\\")) return false;
    }
    return true;
  }

  // One file; false when it was not copied.
  bool copyFile(const DosDrive::Place& from, const DosDrive::Entry& entry, const DosDrive::Place& into,
                const std::string& name, const std::string& shown) {
    DosDrive& drive = call_.drive;
    if (call_.arguments.has('P') &&
        askLetters(call_, upperAscii(shown) + " (Y/N)?", "YN") != 'Y') {
      return true;
    }
    const auto there = drive.entries(into, name);
    if (!there.empty() && there.front().folder) {
      call_.refuse(dos_message::kAccessDenied);
      return true;
    }
    if (!there.empty() && ask_ && !all_) {
      const char answer = askLetters(
          call_, dos_message::withName(dos_message::kOverwrite, upperAscii(dosPathOf(call_.drive, into, name))), "YNA");
      if (answer == 'A') all_ = true;
      if (answer != 'Y' && answer != 'A') return true;
    }
    call_.io.out.write(upperAscii(shown) + "\r\n");
    const auto source = drive.openForReading(from, entry.hostName);
    auto target = drive.openForWriting(into, name, false);
    if (source.kind != DosDrive::ReadSource::file || target.kind != DosDrive::WriteTarget::file) {
      call_.refuse(target.kind == DosDrive::WriteTarget::refused ? writeProblemText(target.problem)
                                                                 : dos_message::kAccessDenied);
      return true;
    }
    FileOutput out(std::move(target.writer));
    const Read read = readPieces(source.fd, [&](std::string_view piece) {
      if (call_.host.takeInterrupt()) {
        interrupted_ = true;
        return false;
      }
      out.write(piece);
      return true;
    });
    if (interrupted_) return false;  // the writer, never finished, leaves the old file
    if (read == Read::failed) {
      call_.refuse(dos_message::kReadFault);
      return true;
    }
    if (const std::string_view failure = out.end(); !failure.empty()) {
      call_.refuse(failure);
      return true;
    }
    ++copied_;
    return true;
  }

  // The folder of the name in `into`, made when it is not there.
  std::optional<DosDrive::Place> madeFolder(const DosDrive::Place& into, const std::string& name) {
    const auto there = call_.drive.entries(into, name);
    if (there.empty()) {
      const auto host = call_.drive.hostName(into, name);
      if (!host || call_.drive.makeFolder(into, *host) != 0) return std::nullopt;
    } else if (!there.front().folder) {
      return std::nullopt;
    }
    return folderIn(call_.drive, into, name);
  }

  int copied() const { return copied_; }
  bool interrupted() const { return interrupted_; }

 private:
  bool holdsFiles(const DosDrive::Place& folder, const std::string& pattern) {
    for (const auto& entry : call_.drive.entries(folder, pattern)) {
      if (!entry.folder) return true;
    }
    for (const auto& entry : call_.drive.entries(folder, "*.*")) {
      if (!entry.folder || call_.drive.isLink(folder, entry.hostName)) continue;
      const auto inner = folderIn(call_.drive, folder, entry.name);
      if (inner && holdsFiles(*inner, pattern)) return true;
    }
    return false;
  }

  CommandContext& call_;
  bool ask_;
  bool all_ = false;
  bool interrupted_ = false;
  int copied_ = 0;
};

Flow run(CommandContext& call) {
  const std::vector<std::string>& words = call.arguments.words;
  DosDrive& drive = call.drive;
  if (words.size() > 2) {
    call.refuse(dos_message::kTooManyParameters);
    return Flow::next;
  }
  // The source: a folder (all its files) or a name pattern in a folder.
  std::string source = words[0];
  auto from = drive.place(source, true);
  std::string pattern = "*.*";
  std::string shownFrom = source;
  if (from && from->name.empty()) {
    if (!shownFrom.empty() && !shownFrom.ends_with('\\') && !shownFrom.ends_with(':')) shownFrom += '\\';
  } else {
    from = drive.place(source);
    const auto cut = from ? cutDosName(from->name, true) : std::nullopt;
    if (!cut || drive.entries(*from, *cut).empty()) {
      call.refuse(dos_message::withName(dos_message::kFileNotFoundNamed, upperAscii(source)));
      call.state.errorLevel = 1;
      return Flow::next;
    }
    pattern = *cut;
    shownFrom = shownFrom.substr(0, shownFrom.find_last_of("\\:") + 1);
  }
  if (!from) {
    call.refuse(dos_message::kInvalidPath);
    call.state.errorLevel = 4;
    return Flow::next;
  }
  // The destination: a folder (made when it is not there), or one file.
  std::string target = words.size() > 1 ? words[1] : std::string();
  const bool folderWanted = target.size() > 1 && target.ends_with('\\') && !target.ends_with(":\\");
  if (folderWanted) target.pop_back();
  XCopy xcopy(call, asksBeforeOverwrite(call));
  std::optional<DosDrive::Place> into = drive.place(target, true);
  std::string fileName;  // not empty: the one file to copy into
  if (!into || !into->name.empty()) {
    auto parent = drive.place(target);
    const auto name = parent ? cutDosName(parent->name) : std::nullopt;
    if (!name) {
      call.refuse(dos_message::kInvalidPath);
      call.state.errorLevel = 4;
      return Flow::next;
    }
    const auto sources = drive.entries(*from, pattern);
    const bool many = sources.size() != 1 || sources.front().folder || call.arguments.has('S') ||
                      call.arguments.has('E');
    char kind = many ? 0 : 'F';
    if (folderWanted) kind = 'D';
    if (kind == 0) {
      kind = askLetters(call, dos_message::withName(dos_message::kFileOrFolder, upperAscii(target)), "FD");
    }
    if (kind == 0) return Flow::next;
    if (kind == 'D') {
      into = xcopy.madeFolder(*parent, *name);
      if (!into) {
        call.refuse(dos_message::kCannotMakeFolder);
        call.state.errorLevel = 4;
        return Flow::next;
      }
    } else {
      into = std::move(parent);
      fileName = *name;
    }
  }
  // Into the source folder itself or one below it, /S would copy what it has just copied.
  const bool below = call.arguments.has('S') || call.arguments.has('E');
  if (below && fileName.empty() && into->names.size() >= from->names.size() &&
      std::equal(from->names.begin(), from->names.end(), into->names.begin())) {
    call.refuse(dos_message::kCyclicCopy);
    call.state.errorLevel = 4;
    return Flow::next;
  }
  bool finished = true;
  if (!fileName.empty()) {
    for (const auto& entry : drive.entries(*from, pattern)) {
      if (entry.folder) continue;
      finished = xcopy.copyFile(*from, entry, *into, fileName, shownFrom + entry.name) || !xcopy.interrupted();
      break;
    }
  } else {
    finished = xcopy.copyFolder(*from, pattern, *into, shownFrom);
  }
  if (!finished || xcopy.interrupted()) return Flow::interrupted;
  call.io.out.write(dos_message::withName(dos_message::kXcopyCopied, std::to_string(xcopy.copied())));
  call.state.errorLevel = xcopy.copied() > 0 ? 0 : 1;
  return Flow::next;
}

}  // namespace

constinit const CommandEntry xcopyCommand{
    .name = "XCOPY",
    .help = "Copies files, and the folders below.\r\n\r\n"
            "XCOPY source [destination] [/P] [/S [/E]] [/V] [/Y | /-Y]\r\n\r\n"
            "  /P   asks before each file\r\n"
            "  /S   the folders below that hold files too\r\n"
            "  /E   the folders below, the empty ones too\r\n"
            "  /V   (kept: every write is checked)\r\n"
            "  /Y   writes over a file without asking\r\n"
            "  /-Y  asks first (also in a batch file)\r\n\r\n"
            "A destination ending in \\ is a folder. ERRORLEVEL is 0 after a copy, 1 when\r\n"
            "there was nothing to copy, 2 after Ctrl+C, 4 after a fault.\r\n",
    .run = run,
    .reading = Reading::words,
    .switches = "PSEVY",
    .fewest = 1,
};

}  // namespace talvero::shell
