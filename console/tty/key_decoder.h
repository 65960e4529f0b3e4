#pragma once
// Turns the bytes a terminal sends for key presses into PC keystrokes. Pure: the bytes and the
// time come from the caller, so every case can be checked without a terminal.
//
// A sequence may arrive split over several feeds; what is incomplete waits for more bytes. A lone
// Esc cannot be told from the start of a sequence until a short time has passed without another
// byte: expire() releases it (and drops a sequence broken off half way). Call expire() only after
// every byte available has been fed, so that a late read never splits a sequence.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/terminal.h"

namespace talvero::tty {

inline constexpr std::int64_t kEscapeTimeoutMs = 20;

struct KeyDecoderOptions {
  // Typed characters arrive in UTF-8; otherwise each byte is one ISO 8859-1 character.
  bool utf8 = true;
  // The Linux console and rxvt send Shift+F1 and Shift+F2 as the sequences that xterm uses for
  // F11 and F12 (ESC [ 23 ~ and ESC [ 24 ~).
  bool shiftedFunctionKeysFrom23 = false;
  // The terminal's own key sequences (from its terminfo entry); they win over the built-in rules.
  std::vector<std::pair<std::string, Keystroke>> sequences;
};

// What the terminal sent that is no key: its answer to a question. An OSC string (ESC ] digits
// ... ended by BEL or ESC \) gives its text between ESC ] and the end; a DCS string that answers
// (ESC P, a digit or '>', ... ESC \) its text between ESC P and ESC \; a device-attributes answer
// (ESC [ ? ... c) and a mode's value (ESC [ ? mode ; value $ y) their parameters.
struct TerminalReport {
  enum class Kind : std::uint8_t { osc, deviceAttributes, dcs, mode };
  Kind kind;
  std::string text;
  bool operator==(const TerminalReport&) const = default;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyDecoderOptions options = {});

  void feed(std::string_view bytes, std::int64_t nowMs);
  // Releases what has waited kEscapeTimeoutMs or longer since the last byte.
  void expire(std::int64_t nowMs);
  // Appends the keystrokes decoded so far, oldest first.
  void take(std::vector<Keystroke>& out);
  bool hasKeys() const { return !keys_.empty(); }
  // Appends the terminal's reports decoded so far, oldest first.
  void takeReports(std::vector<TerminalReport>& out);
  // When expire() will have something to do; nothing when no bytes wait.
  std::optional<std::int64_t> deadline() const;

 private:
  struct Step;
  void decode(bool expired);
  Step decodeAt(std::string_view b, bool expired) const;
  Step decodeEscape(std::string_view b, bool expired) const;
  Step decodeCsi(std::string_view b, bool expired) const;
  Step decodeSs3(std::string_view b, bool expired) const;
  Step decodeText(std::string_view b, bool expired) const;
  Step decodeOsc(std::string_view b, bool expired) const;
  Step decodeDcs(std::string_view b, bool expired) const;

  KeyDecoderOptions options_;
  std::string pending_;
  std::int64_t lastByteMs_ = 0;
  std::vector<Keystroke> keys_;
  std::vector<TerminalReport> reports_;
};

}  // namespace talvero::tty
