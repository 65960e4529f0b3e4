// ATTRIB [+R | -R] [+A | -A] [+S | -S] [+H | -H] [[path]name] [/S]: shows or sets the files'
// attributes. R (read-only) is the file's write permission: +R takes it away, -R gives it back.
// The drive keeps no archive, system or hidden attribute: they show as DOS shows them unset, and
// +A, +S and +H change nothing. /S goes through the folders below too.
#include "shell/commands/command_registry.h"
#include "shell/commands/command_steps.h"

namespace talvero::shell {

namespace {

// "  A  SHR     C:\PATH\NAME" with only R ever set.
std::string attributeLine(const DosDrive& drive, const DosDrive::Place& where,
                          const DosDrive::Entry& entry) {
  return std::string(entry.readOnly ? "       R     " : "             ") +
         dosPathOf(drive, where, entry.name) + "\r\n";
}

struct AttribRequest {
  int readOnly = 0;  // +1 set, -1 clear, 0 leave
  bool below = false;
  std::string name;
  std::string fault;
};

AttribRequest readRequest(std::string_view rest) {
  AttribRequest request;
  std::size_t i = 0;
  while (i < rest.size()) {
    if (isBlank(rest[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < rest.size() && !isBlank(rest[i])) ++i;
    const std::string word(rest.substr(start, i - start));
    const std::string upper = upperAscii(word);
    if (upper == "/S") {
      request.below = true;
    } else if (upper.size() == 2 && (upper[0] == '+' || upper[0] == '-') &&
               std::string_view("RASH").find(upper[1]) != std::string_view::npos) {
      if (upper[1] == 'R') request.readOnly = upper[0] == '+' ? 1 : -1;
    } else if (word.starts_with('/')) {
      request.fault = dos_message::withName(dos_message::kInvalidSwitch, word);
      return request;
    } else if (request.name.empty()) {
      request.name = word;
    } else {
      request.fault = dos_message::kTooManyParameters;
      return request;
    }
  }
  return request;
}

class Attrib {
 public:
  Attrib(CommandContext& call, const AttribRequest& request) : call_(call), request_(request) {}

  // The files of the pattern in the folder, then (/S) in each folder below; false on Ctrl+C.
  bool visit(const DosDrive::Place& where, const std::string& pattern) {
    for (const auto& entry : call_.drive.entries(where, pattern)) {
      if (call_.host.takeInterrupt()) return false;
      if (entry.folder) continue;
      found_ = true;
      if (request_.readOnly == 0) {
        call_.io.out.write(attributeLine(call_.drive, where, entry));
      } else if (call_.drive.setReadOnly(where, entry.hostName, request_.readOnly > 0) != 0) {
        call_.refuse(dos_message::kAccessDenied);
      }
    }
    if (!request_.below) return true;
    for (const auto& entry : call_.drive.entries(where, "*.*")) {
      if (!entry.folder || call_.drive.isLink(where, entry.hostName)) continue;  // never through a link
      const auto inner = folderIn(call_.drive, where, entry.name);
      if (inner && !visit(*inner, pattern)) return false;
    }
    return true;
  }
  bool found() const { return found_; }

 private:
  CommandContext& call_;
  const AttribRequest& request_;
  bool found_ = false;
};

Flow run(CommandContext& call) {
  const AttribRequest request = readRequest(call.rest);
  if (!request.fault.empty()) {
    call.refuse(request.fault);
    return Flow::next;
  }
  auto where = call.drive.place(request.name.empty() ? "*.*" : request.name, true);
  std::optional<std::string> pattern;
  if (where && where->name.empty()) {
    pattern = "*.*";  // a folder: its files
  } else if (where) {
    pattern = cutDosName(where->name, true);
  }
  Attrib attrib(call, request);
  if (pattern && !attrib.visit(*where, *pattern)) return Flow::interrupted;
  if (!attrib.found()) {
    call.refuse(dos_message::withName(dos_message::kFileNotFoundNamed,
                                      upperAscii(request.name.empty() ? "*.*" : request.name)));
  }
  return Flow::next;
}

}  // namespace

constinit const CommandEntry attribCommand{
    .name = "ATTRIB",
    .help = "Shows or sets the attributes of files.\r\n\r\n"
            "ATTRIB [+R | -R] [+A | -A] [+S | -S] [+H | -H] [[path]name] [/S]\r\n\r\n"
            "  +R  read-only: the file may not be written or deleted\r\n"
            "  -R  the file may be written again\r\n"
            "  /S  the files of the folders below too\r\n\r\n"
            "R is the file's write permission. The drive keeps no archive (A), system (S)\r\n"
            "or hidden (H) attribute: they show unset, and +A, +S and +H change nothing.\r\n",
    .run = run,
};

}  // namespace talvero::shell
