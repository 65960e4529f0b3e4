// MOVE [/Y | /-Y] [path]name[,...] destination: moves files into a folder (or one file to a new
// name), and renames a folder in its own folder. Each line says what it did ("c:\a.txt =>
// c:\sub\a.txt [ok]"). Over a file that is there it asks first as COPY does ("Overwrite ...
// (Yes/No/All)?"), with COPYCMD and /Y, /-Y. ERRORLEVEL: 0, 1 after a fault.
#include "shell/commands/command_registry.h"
#include "shell/commands/command_steps.h"

namespace talvero::shell {

namespace {

// Gathers the entries that the source words match, settles the destination once, then takes the
// entries one at a time. A fault on one entry does not stop the others, but makes errorLevel 1 at
// the end. Faults found before that loop end the command with nothing moved.
struct Moving {
  DosDrive::Place from;
  DosDrive::Entry entry;
};

std::string lowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

Flow run(CommandContext& call) {
  const std::vector<std::string>& words = call.arguments.words;
  DosDrive& drive = call.drive;
  const auto failed = [&](std::string_view text) {
    call.refuse(text);
    call.state.errorLevel = 1;
    return Flow::next;
  };
  if (words.size() < 2) return failed(dos_message::kRequiredParameter);
  std::vector<Moving> moving;
  // The last word is the destination: of three words, 0 and 1 are sources.
  for (std::size_t w = 0; w + 1 < words.size(); ++w) {
    const auto where = drive.place(words[w]);
    const auto pattern = where ? cutDosName(where->name, true) : std::nullopt;
    // A source that cannot be resolved is passed over; the command fails only when no source
    // matches anything.
    if (!pattern) continue;
    for (auto& entry : drive.entries(*where, *pattern)) moving.push_back({*where, std::move(entry)});
  }
  if (moving.empty()) return failed(dos_message::withName(dos_message::kFileNotFoundNamed, upperAscii(words[0])));
  const std::string& target = words.back();
  std::optional<DosDrive::Place> into = drive.place(target, true);
  std::string newName;  // empty: into the folder, the names kept
  // Unless the target resolves to a folder alone, its last part becomes the new name, which only
  // one entry can take.
  if (!into || !into->name.empty()) {
    into = drive.place(target);
    const auto name = into ? cutDosName(into->name) : std::nullopt;
    if (!name) return failed(dos_message::kInvalidDirectory);
    if (moving.size() > 1) return failed(dos_message::kMoveManyToOne);
    newName = *name;
  }
  bool ask = asksBeforeOverwrite(call);
  bool fault = false;
  for (const Moving& m : moving) {
    // Ctrl+C leaves here with the earlier moves done and errorLevel as it was.
    if (call.host.takeInterrupt()) return Flow::interrupted;
    const std::string name = newName.empty() ? m.entry.name : newName;
    const auto host = drive.hostName(*into, name);
    const std::string line = lowerAscii(dosPathOf(drive, m.from, m.entry.name) + " => " + dosPathOf(drive, *into, name));
    // A folder is renamed within its own folder only.
    if (m.entry.folder && (!newName.empty() ? m.from.names != into->names : true)) {
      // Reached by a folder whose target is an existing folder, or whose new name lies in another
      // folder than its own.
      call.io.out.write(dos_message::withName(dos_message::kMoveFolderRefused, line));
      fault = true;
      continue;
    }
    const auto there = drive.entries(*into, name);
    // A folder replaces nothing and is itself never replaced; only a file may go over a file.
    if (!host || (!there.empty() && (there.front().folder || m.entry.folder))) {
      call.io.out.write(dos_message::withName(dos_message::kMoveNoDestination, line));
      fault = true;
      continue;
    }
    // A file moved onto itself counts as moved; this comes before the question and the move, so
    // neither touches it.
    if (!there.empty() && drive.sameFile(drive.openForReading(m.from, m.entry.hostName).fd, *into, *host)) {
      call.io.out.write(dos_message::withName(dos_message::kMoved, line));
      continue;
    }
    if (!there.empty() && ask) {
      const char answer = askLetters(
          call, dos_message::withName(dos_message::kOverwrite, upperAscii(dosPathOf(drive, *into, name))), "YNA");
      // A also answers for the entries still to come. N skips this one without a fault, so
      // errorLevel can still end as 0.
      if (answer == 'A') ask = false;
      if (answer != 'Y' && answer != 'A') continue;
    }
    // Over an existing file the host's own spelling is used; a new name gets its host form from
    // hostText.
    if (drive.moveEntry(m.from, m.entry.hostName, *into, there.empty() ? drive.hostText(name) : *host,
                        !there.empty()) != 0) {
      call.io.out.write(dos_message::withName(dos_message::kMoveDenied, line));
      fault = true;
      continue;
    }
    call.io.out.write(dos_message::withName(dos_message::kMoved, line));
  }
  call.state.errorLevel = fault ? 1 : 0;
  if (fault) call.shell.fail();
  return Flow::next;
}

}  // namespace

constinit const CommandEntry moveCommand{
    .name = "MOVE",
    .help = "Moves files into a folder, or renames a file or folder.\r\n\r\n"
            "MOVE [/Y | /-Y] [path]name[,...] destination\r\n\r\n"
            "  /Y   writes over a file without asking\r\n"
            "  /-Y  asks first (also in a batch file)\r\n\r\n"
            "Wildcards * and ? allowed. A folder is renamed in its own folder only.\r\n",
    .run = run,
    .reading = Reading::words,
    .switches = "Y",
};

}  // namespace talvero::shell
