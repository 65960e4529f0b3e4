// FIND [/V] [/C] [/N] [/I] "text" [name ...]: the lines of the files (or of its input) that hold
// the text. Each file's lines come after "---------- NAME"; /V gives the lines without the text,
// /C only their number, /N each with its line number ("[3]"), /I takes no note of case. A file is
// read up to its byte 26. ERRORLEVEL: 0 when a line was found, 1 when none, 2 after a fault.
#include "shell/commands/command_registry.h"
#include "shell/commands/file_io.h"

namespace talvero::shell {

namespace {

constexpr int kFound = 0;
constexpr int kNoneFound = 1;
constexpr int kFindFault = 2;

struct FindRequest {
  bool without = false;  // /V
  bool count = false;    // /C
  bool numbers = false;  // /N
  bool anyCase = false;  // /I
  std::optional<std::string> text;
  std::vector<std::string> names;
  std::string fault;
};

// The switches, the quoted text (a doubled quote in it stands for one) and the names, in the
// order given: the first thing wrong decides.
FindRequest readRequest(std::string_view rest) {
  FindRequest request;
  for (const ArgumentToken& token : readArguments(rest, "VCNI", Quotes::text).tokens) {
    switch (token.kind) {
      case ArgumentToken::badSwitch:
        request.fault = dos_message::withName(dos_message::kInvalidSwitch, token.text);
        return request;
      case ArgumentToken::unclosedQuote: request.fault = dos_message::kFindFormat; return request;
      case ArgumentToken::knownSwitch:
        if (token.off) {
          request.fault = dos_message::withName(dos_message::kInvalidSwitch, "/-" + token.text);
          return request;
        }
        switch (token.text[0]) {
          case 'V': request.without = true; break;
          case 'C': request.count = true; break;
          case 'N': request.numbers = true; break;
          default: request.anyCase = true; break;
        }
        break;
      case ArgumentToken::quoted:
        if (!request.text) {
          request.text = token.text;
          break;
        }
        request.names.push_back(token.text);
        break;
      case ArgumentToken::word:
        if (!request.text) {
          request.fault = dos_message::kFindFormat;
          return request;
        }
        request.names.push_back(token.text);
        break;
    }
  }
  if (!request.text) request.fault = dos_message::kFindRequired;
  return request;
}

class Finder {
 public:
  Finder(CommandContext& call, const FindRequest& request)
      : call_(call), request_(request), wanted_(request.anyCase ? upperAscii(*request.text) : *request.text) {}

  // The lines of one input; false after Ctrl+C.
  bool search(Input& in, const std::string& header) {
    if (!header.empty() && !request_.count) {
      call_.io.out.write(dos_message::withName(dos_message::kFindHeading, header));
    }
    std::size_t number = 0;
    std::size_t matching = 0;
    while (auto line = in.readLine()) {
      if (call_.host.takeInterrupt()) return false;
      const auto mark = line->find('\x1a');
      if (mark != std::string::npos) line->erase(mark);
      if (mark == 0) break;  // the end of the text
      ++number;
      const std::string seen = request_.anyCase ? upperAscii(*line) : *line;
      if ((seen.find(wanted_) != std::string::npos) == request_.without) {
        if (mark != std::string::npos) break;
        continue;
      }
      ++matching;
      if (!request_.count) {
        call_.io.out.write((request_.numbers ? "[" + std::to_string(number) + "]" : std::string()) +
                           *line + "\r\n");
      }
      if (mark != std::string::npos) break;
    }
    if (in.interrupted()) return false;  // Ctrl+C while it read: what it wrote does not count
    if (request_.count) {
      call_.io.out.write(header.empty() ? std::to_string(matching) + "\r\n"
                                        : dos_message::withName(dos_message::kFindHeading,
                                                                header + ": " + std::to_string(matching)));
    }
    found_ = found_ || matching > 0;
    return true;
  }
  bool found() const { return found_; }

 private:
  CommandContext& call_;
  const FindRequest& request_;
  const std::string wanted_;
  bool found_ = false;
};

Flow run(CommandContext& call) {
  const FindRequest request = readRequest(call.rest);
  if (!request.fault.empty()) {
    call.refuse(request.fault);
    call.state.errorLevel = kFindFault;
    return Flow::next;
  }
  Finder finder(call, request);
  bool fault = false;
  if (request.names.empty()) {
    if (!finder.search(call.io.in, {})) return Flow::interrupted;
  }
  for (const std::string& name : request.names) {
    auto source = call.drive.openForReading(name);
    if (source.kind == DosDrive::ReadSource::nul) continue;
    if (source.kind != DosDrive::ReadSource::file) {
      call.refuse(dos_message::withName(dos_message::kFileNotFoundNamed, upperAscii(name)));
      fault = true;
      continue;
    }
    FileInput in(std::move(source.fd));
    if (!finder.search(in, upperAscii(name))) return Flow::interrupted;
  }
  call.state.errorLevel = fault ? kFindFault : finder.found() ? kFound : kNoneFound;
  return Flow::next;
}

}  // namespace

constinit const CommandEntry findCommand{
    .name = "FIND",
    .help = "Shows the lines of files, or of its input, that hold a text.\r\n\r\n"
            "FIND [/V] [/C] [/N] [/I] \"text\" [[path]name ...]\r\n\r\n"
            "  /V  the lines without the text\r\n"
            "  /C  only how many lines\r\n"
            "  /N  each line with its number\r\n"
            "  /I  upper and lower case alike\r\n\r\n"
            "command | FIND \"text\" reads what the command shows. ERRORLEVEL is 0 when a\r\n"
            "line was found, 1 when none, 2 after a fault.\r\n",
    .run = run,
};

}  // namespace talvero::shell
