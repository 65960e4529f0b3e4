// CHOICE [/C[:]keys] [/N] [/S] [/T[:]c,nn] [text]: shows the text and the keys ("Pick [A,B,Q]?"),
// waits for one of them and sets ERRORLEVEL to its place in the list (1 for the first). /N shows
// no keys, /S tells upper from lower case, /T:c,nn takes c after nn seconds without a key. Any
// other key beeps. 255: a fault (a bad switch, the end of the input without an answer).
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

constexpr int kChoiceFault = 255;
constexpr char kBell = 7;

struct ChoiceRequest {
  std::string keys = "YN";
  bool showKeys = true;
  bool exactCase = false;
  char fallback = 0;  // /T's key
  int seconds = -1;   // /T's wait
  std::string text;
  std::string fault;  // the message when the switches are wrong
};

bool sameKey(char a, char b, bool exactCase) {
  return exactCase ? a == b : upperAscii(a) == upperAscii(b);
}

// The switches (each before the text) and the text.
ChoiceRequest readRequest(std::string_view rest) {
  ChoiceRequest request;
  std::size_t i = 0;
  for (;;) {
    while (i < rest.size() && isBlank(rest[i])) ++i;
    if (i >= rest.size() || rest[i] != '/') break;
    const std::size_t start = i;
    ++i;
    while (i < rest.size() && !isBlank(rest[i]) && rest[i] != '/') ++i;
    const std::string_view word = rest.substr(start, i - start);
    const char letter = word.size() > 1 ? upperAscii(word[1]) : '\0';
    std::string_view value = word.substr(std::min<std::size_t>(2, word.size()));
    if (value.starts_with(':')) value.remove_prefix(1);
    if (letter == 'C' && !value.empty()) {
      request.keys = std::string(value);
    } else if (letter == 'N' && value.empty()) {
      request.showKeys = false;
    } else if (letter == 'S' && value.empty()) {
      request.exactCase = true;
    } else if (letter == 'T' && value.size() >= 3 && value.size() <= 4 && value[1] == ',' &&
               value.find_first_not_of("0123456789", 2) == std::string_view::npos) {
      request.fallback = value[0];
      request.seconds = (value[2] - '0') * (value.size() == 4 ? 10 : 1) +
                        (value.size() == 4 ? value[3] - '0' : 0);
    } else {
      request.fault = dos_message::withName(dos_message::kInvalidSwitch, word);
      return request;
    }
  }
  request.text = std::string(trimBlanks(rest.substr(i)));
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
    .help = "Waits for one of the keys given and sets ERRORLEVEL to its place.\r\n\r\n"
            "CHOICE [/C[:]keys] [/N] [/S] [/T[:]c,nn] [text]\r\n\r\n"
            "  /C[:]keys  the keys (YN when not given)\r\n"
            "  /N         shows no keys after the text\r\n"
            "  /S         tells upper from lower case\r\n"
            "  /T[:]c,nn  takes key c after nn seconds (0-99) without a key\r\n"
            "  text       shown before the keys\r\n\r\n"
            "ERRORLEVEL is 1 for the first key, 2 for the second and so on; 255 after a\r\n"
            "fault.\r\n",
    .run = run,
};

}  // namespace talvero::shell
