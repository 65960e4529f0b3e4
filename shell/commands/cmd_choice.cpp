// CHOICE [/C[:]keys] [/N] [/S] [/T[:]c,nn] [text]: shows the text and the keys ("Pick [A,B,Q]?"),
// waits for one of them and sets ERRORLEVEL to its place in the list (1 for the first). /N shows
// no keys, /S tells upper from lower case, /T:c,nn takes c after nn seconds without a key. Any
// other key beeps. 255: a fault (a bad switch, the end of the input without an answer). The
// switches are the shell's, read anywhere on the line: a text holding "/" is given in quotes.
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

constexpr int kChoiceFault = 255;
constexpr std::string_view kHelp =
    "Waits for one of the keys given and sets ERRORLEVEL to its place.\r\n\r\n"
    "CHOICE [/C[:]keys] [/N] [/S] [/T[:]c,nn] [text]\r\n\r\n"
    "  /C[:]keys  the keys (YN when not given)\r\n"
    "  /N         shows no keys after the text\r\n"
    "  /S         tells upper from lower case\r\n"
    "  /T[:]c,nn  takes key c after nn seconds (0-99) without a key\r\n"
    "  text       shown before the keys\r\n\r\n"
    "ERRORLEVEL is 1 for the first key, 2 for the second and so on; 255 after a\r\n"
    "fault.\r\n";
constexpr char kBell = 7;

struct ChoiceRequest {
  std::string keys = "YN";
  bool showKeys = true;
  bool exactCase = false;
  char fallback = 0;  // /T's key
  int seconds = -1;   // /T's wait
  std::string text;
  std::string fault;  // the message when the switches are wrong
  bool help = false;  // "/?" among the switches: the help, whatever else was given
};

bool sameKey(char a, char b, bool exactCase) {
  return exactCase ? a == b : upperAscii(a) == upperAscii(b);
}

// /T's value: the key, a comma and the seconds (one digit or two).
bool readWait(std::string_view value, ChoiceRequest& request) {
  if (value.size() < 3 || value.size() > 4 || value[1] != ',' ||
      value.find_first_not_of("0123456789", 2) != std::string_view::npos) {
    return false;
  }
  request.fallback = value[0];
  request.seconds = value.size() == 4 ? (value[2] - '0') * 10 + (value[3] - '0') : value[2] - '0';
  return true;
}

// The switches, wherever they stand outside quotes, and the text: the rest as typed with the
// switches taken out (each with the separators before it), a text all in quotes without them.
// The first switch that is wrong decides.
ChoiceRequest readRequest(std::string_view rest) {
  ChoiceRequest request;
  const Arguments arguments = readArguments(rest, "C:NST:", Quotes::text);
  for (const ArgumentToken& token : arguments.tokens) {
    request.help = request.help || (token.kind == ArgumentToken::badSwitch && token.text == "/?");
  }
  if (request.help) return request;
  std::size_t given = 0;  // the next of arguments.given
  std::size_t from = 0;   // where the text goes on after the last switch
  for (const ArgumentToken& token : arguments.tokens) {
    if (token.kind != ArgumentToken::knownSwitch && token.kind != ArgumentToken::badSwitch) continue;
    std::size_t cut = token.at;
    while (cut > from && separatesArguments(rest[cut - 1])) --cut;
    request.text += rest.substr(from, cut - from);
    from = token.end;
    const std::string_view typed = rest.substr(token.at, token.end - token.at);
    if (token.kind == ArgumentToken::badSwitch) {
      request.fault = dos_message::withName(dos_message::kInvalidSwitch, typed);
      return request;
    }
    const std::string_view value = arguments.given[given++].value;
    bool sound = !token.off;
    switch (token.text[0]) {
      case 'C':
        request.keys = std::string(value);
        sound = sound && !value.empty();
        break;
      case 'N': request.showKeys = false; break;
      case 'S': request.exactCase = true; break;
      default: sound = sound && readWait(value, request); break;  // T
    }
    if (!sound) {
      request.fault = dos_message::withName(dos_message::kInvalidSwitch, typed);
      return request;
    }
  }
  request.text += rest.substr(from);
  std::string_view text = request.text;
  while (!text.empty() && separatesArguments(text.front())) text.remove_prefix(1);
  request.text = std::string(trimBlanks(text));
  if (request.text.size() >= 2 && request.text.front() == '"' && request.text.back() == '"') {
    request.text = request.text.substr(1, request.text.size() - 2);
  }
  if (!request.exactCase) request.keys = upperAscii(request.keys);
  if (request.fallback != 0) {
    bool listed = false;
    for (char key : request.keys) listed = listed || sameKey(key, request.fallback, request.exactCase);
    if (!listed) request.fault = dos_message::kChoiceTimeoutKey;
  }
  return request;
}

Flow run(CommandContext& call) {
  const ChoiceRequest request = readRequest(call.rest);
  if (request.help) {
    call.io.out.write(kHelp);
    return Flow::next;
  }
  if (!request.fault.empty()) {
    call.refuse(request.fault);
    call.state.errorLevel = kChoiceFault;
    return Flow::next;
  }
  std::string prompt = request.text;
  if (request.showKeys) {
    if (!prompt.empty()) prompt += ' ';
    prompt += '[';
    for (std::size_t k = 0; k < request.keys.size(); ++k) {
      if (k > 0) prompt += ',';
      prompt += request.keys[k];
    }
    prompt += "]?";
  }
  call.io.out.write(prompt);
  call.io.out.finish();
  for (;;) {
    const auto key = request.seconds >= 0 ? call.io.in.readKeyWithin(request.seconds * 1000LL)
                                          : call.io.in.readKey();
    char chosen = 0;
    if (key) {
      chosen = *key;
    } else if (call.io.in.interrupted()) {
      call.io.out.write("\r\n");
      return Flow::interrupted;
    } else if (request.fallback != 0) {  // no key in time, or no more input
      chosen = request.fallback;
    } else {
      call.io.out.write("\r\n");
      call.state.errorLevel = kChoiceFault;
      return Flow::next;
    }
    for (std::size_t k = 0; k < request.keys.size(); ++k) {
      if (!sameKey(request.keys[k], chosen, request.exactCase)) continue;
      call.io.out.write(std::string(1, request.keys[k]) + "\r\n");
      call.state.errorLevel = static_cast<int>(k) + 1;
      return Flow::next;
    }
    // Not one of the keys: the bell (into a file as its byte).
    if (call.io.out.isTerminal()) {
      call.host.beep();
    } else {
      call.io.out.write(std::string(1, kBell));
    }
  }
}

}  // namespace

constinit const CommandEntry choiceCommand{
    .name = "CHOICE",
    .help = kHelp,
    .run = run,
};

}  // namespace talvero::shell
