// TREE [path] [/F] [/A]: draws the folders below a folder, one branch a line; /F lists each
// folder's files too, /A draws with +, -, | and \ in place of the line characters. A link is
// shown, never followed.
#include "shell/commands/command_registry.h"
#include "shell/commands/command_steps.h"

namespace talvero::shell {

namespace {

struct Strokes {
  std::string_view branch;  // a folder that has more after it
  std::string_view last;    // the last folder
  std::string_view down;    // more folders below an earlier branch
};
// Code page 437's line characters, and the plain ones of /A.
constexpr Strokes kLines{"\xc3\xc4\xc4\xc4", "\xc0\xc4\xc4\xc4", "\xb3   "};
constexpr Strokes kPlain{"+---", "\\---", "|   "};

class Tree {
 public:
  Tree(CommandContext& call, bool files, const Strokes& strokes)
      : call_(call), files_(files), strokes_(strokes) {}

  // The folder's files (with /F) and its folders, each line after `lead`; false on Ctrl+C.
  bool draw(const DosDrive::Place& folder, const std::string& lead) {
    std::vector<DosDrive::Entry> folders;
    std::vector<DosDrive::Entry> files;
    for (auto& entry : call_.drive.entries(folder, "*.*")) {
      (entry.folder && !call_.drive.isLink(folder, entry.hostName) ? folders : files)
          .push_back(std::move(entry));
    }
    if (call_.host.takeInterrupt()) return false;
    if (files_ && !files.empty()) {
      const std::string under = lead + std::string(folders.empty() ? "    " : strokes_.down);
      for (const auto& file : files) call_.io.out.write(under + file.name + "\r\n");
      call_.io.out.write(std::string(trimBlanksRight(under)) + "\r\n");
    }
    for (std::size_t i = 0; i < folders.size(); ++i) {
      const bool last = i + 1 == folders.size();
      any_ = true;
      call_.io.out.write(lead + std::string(last ? strokes_.last : strokes_.branch) + folders[i].name + "\r\n");
      const auto inside = folderIn(call_.drive, folder, folders[i].name);
      if (inside && !draw(*inside, lead + std::string(last ? "    " : strokes_.down))) return false;
    }
    return true;
  }
  bool any() const { return any_; }

 private:
  static std::string_view trimBlanksRight(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
  }

  CommandContext& call_;
  bool files_;
  const Strokes& strokes_;
  bool any_ = false;
};

Flow run(CommandContext& call) {
  const Arguments& arguments = call.arguments;
  const auto folder = call.drive.place(arguments.words.empty() ? "." : arguments.words[0], true);
  if (!folder || !folder->name.empty()) {
    call.refuse(dos_message::kInvalidPath);
    return Flow::next;
  }
  call.io.out.write(std::string(dos_message::kTreeHeading) + upperAscii(dosPathOf(call.drive, *folder, {})) + "\r\n");
  Tree tree(call, arguments.has('F'), arguments.has('A') ? kPlain : kLines);
  if (!tree.draw(*folder, {})) return Flow::interrupted;
  if (!tree.any()) call.io.out.write(dos_message::kNoSubfolders);
  return Flow::next;
}

}  // namespace

constinit const CommandEntry treeCommand{
    .name = "TREE",
    .help = "Draws the folders below a folder.\r\n\r\n"
            "TREE [path] [/F] [/A]\r\n\r\n"
            "  /F  the files of each folder too\r\n"
            "  /A  drawn with + - | \\ in place of the line characters\r\n",
    .run = run,
    .reading = Reading::words,
    .switches = "FA",
    .most = 1,
};

}  // namespace talvero::shell
