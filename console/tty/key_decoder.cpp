#include "console/tty/key_decoder.h"

#include <algorithm>
#include <array>

#include "base/cp437.h"
#include "console/tty/pc_keys.h"

namespace talvero::tty {
namespace {

constexpr char kEsc = '\x1b';
// Longer than any key sequence; a longer run of parameters is not a key and is dropped.
constexpr std::size_t kLongestSequence = 48;
// Longer than any answer asked for; a longer OSC string is dropped.
constexpr std::size_t kLongestReport = 256;

// The three byte classes of a control sequence, in the order they come: parameters, intermediates,
// then one final byte.
bool isParameter(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool isIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool isFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// The numbers of a parameter string such as "1;5"; an empty field counts as 1.
std::vector<int> parameters(std::string_view p) {
  std::vector<int> out;
  // -1 means that no digit of the field has come yet. "1;5" gives 1 and 5, ";5" also gives 1 and
  // 5, and an empty string gives a single 1, so an empty result can only mean a private marker.
  int value = -1;
  for (char ch : p) {
    if (ch >= '0' && ch <= '9') {
      // The cap keeps a long run of digits from overflowing the int.
      value = std::min((value < 0 ? 0 : value) * 10 + (ch - '0'), 100000);
    } else if (ch == ';' || ch == ':') {
      out.push_back(value < 0 ? 1 : value);
      value = -1;
    } else {
      return {};  // private markers (<, =, >, ?) never start a key
    }
  }
  out.push_back(value < 0 ? 1 : value);
  return out;
}

// A terminal's modifier parameter (1 + Shift 1, Alt 2, Ctrl 4, Meta 8) as Modifier bits;
// Meta counts as Alt.
int modifierBits(int parameter) {
  if (parameter < 2 || parameter > 16) return 0;
  const int bits = parameter - 1;
  // The low three bits pass through unchanged, so kShift, kAlt and kCtrl must be 1, 2 and 4.
  // Parameter 5 gives 4, Ctrl; parameter 10 gives 9, which is Shift with Meta and becomes
  // Shift+Alt.
  return (bits & 7) | ((bits & 8) ? kAlt : 0);
}

// The keys of ESC [ n ~ by n.
std::optional<NamedKey> tildeKey(int n, bool shiftedFrom23, int& modifiers) {
  // The numbering has gaps at 16, 22, 27 and 30, so the amount subtracted changes from group to
  // group: 15 is F5, 17 is F6, 21 is F10. Shift is added to the modifiers the caller passes in, so
  // a Ctrl from the sequence is kept.
  switch (n) {
    case 1: case 7: return NamedKey::home;
    case 2: return NamedKey::insert;
    case 3: return NamedKey::del;
    case 4: case 8: return NamedKey::end;
    case 5: return NamedKey::pageUp;
    case 6: return NamedKey::pageDown;
    case 11: case 12: case 13: case 14: case 15: return functionKey(n - 10);
    case 17: case 18: case 19: case 20: case 21: return functionKey(n - 11);
    case 23: case 24:
      if (!shiftedFrom23) return functionKey(n - 12);
      modifiers |= kShift;
      return functionKey(n - 22);
    // F13 to F20: the shifted F3 to F10 where Shift+F1 is F11.
    case 25: case 26: modifiers |= kShift; return functionKey(n - 22);
    case 28: case 29: modifiers |= kShift; return functionKey(n - 23);
    case 31: case 32: case 33: case 34: modifiers |= kShift; return functionKey(n - 24);
    default: return std::nullopt;
  }
}

// Shared by decodeCsi and decodeSs3, because these capitals mean the same after ESC [ and after
// ESC O. The lower-case letters differ between the two and are handled there.
std::optional<NamedKey> letterKey(char c) {
  switch (c) {
    case 'A': return NamedKey::up;
    case 'B': return NamedKey::down;
    case 'C': return NamedKey::right;
    case 'D': return NamedKey::left;
    case 'F': return NamedKey::end;
    case 'H': return NamedKey::home;
    case 'P': return NamedKey::f1;
    case 'Q': return NamedKey::f2;
    case 'R': return NamedKey::f3;
    case 'S': return NamedKey::f4;
    default: return std::nullopt;
  }
}

// A character key reported with its modifiers (ESC [ code ; m u and ESC [ 27 ; m ; code ~).
std::optional<Keystroke> modifiedCharacter(int code, int modifiers) {
  if (code <= 0 || code > 0x10FFFF) return {};
  if (code == 9 && (modifiers & kShift) && !(modifiers & (kAlt | kCtrl))) {
    return pcKeystroke(NamedKey::backTab, 0);
  }
  if (code < 128) {
    auto ascii = static_cast<std::uint8_t>(code);
    if (modifiers & kAlt) return altKeystroke(ascii);
    if ((modifiers & kCtrl) && ((ascii >= '@' && ascii <= '_') || (ascii >= 'a' && ascii <= 'z'))) {
      ascii = static_cast<std::uint8_t>(ascii & 0x1F);
    }
    if (ascii == 3) return Keystroke::breakKey();
    if (ascii == 127) return Keystroke::character(8);
    if (ascii == 0) return Keystroke::extended(3);
    return Keystroke::character(ascii);
  }
  if (modifiers & (kAlt | kCtrl)) return {};
  if (auto c = unicodeToCp437(static_cast<char32_t>(code))) return Keystroke::character(*c);
  return {};
}

}  // namespace

struct KeyDecoder::Step {
  bool partial = false;
  std::size_t length = 0;
  std::optional<Keystroke> keystroke;  // held in place: a key is decoded without allocating
  // A key without a character, kept apart so that an Alt prefix can still be added.
  std::optional<NamedKey> named;
  int modifiers = 0;
  std::optional<TerminalReport> report;

  static Step wait() { return {true, 0, {}, {}, 0, {}}; }
  static Step drop(std::size_t n) { return {false, n, {}, {}, 0, {}}; }
  static Step key(std::size_t n, Keystroke k) { return {false, n, {k}, {}, 0, {}}; }
  static Step maybeKey(std::size_t n, std::optional<Keystroke> k) { return {false, n, k, {}, 0, {}}; }
  static Step namedKey(std::size_t n, NamedKey k, int modifiers) {
    return {false, n, {}, k, modifiers, {}};
  }
  static Step reported(std::size_t n, TerminalReport::Kind kind, std::string_view text) {
    return {false, n, {}, {}, 0, TerminalReport{kind, std::string(text)}};
  }
};

KeyDecoder::KeyDecoder(KeyDecoderOptions options) : options_(std::move(options)) {
  // decodeEscape sees only input that starts with Esc, so other sequences could not match there. A
  // lone Esc as an entry would match at once and cut off every longer sequence.
  std::erase_if(options_.sequences, [](const auto& s) {
    return s.first.size() < 2 || s.first[0] != kEsc;
  });
}

void KeyDecoder::feed(std::string_view bytes, std::int64_t nowMs) {
  // An empty read must not restart the timeout of the bytes already waiting.
  if (bytes.empty()) return;
  pending_.append(bytes);
  lastByteMs_ = nowMs;
  decode(false);
}

void KeyDecoder::expire(std::int64_t nowMs) {
  if (!pending_.empty() && nowMs - lastByteMs_ >= kEscapeTimeoutMs) decode(true);
}

void KeyDecoder::takeReports(std::vector<TerminalReport>& out) {
  out.insert(out.end(), reports_.begin(), reports_.end());
  reports_.clear();
}

void KeyDecoder::take(std::vector<Keystroke>& out) {
  out.insert(out.end(), keys_.begin(), keys_.end());
  keys_.clear();
}

std::optional<std::int64_t> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  // The same sum that expire() tests: with the last byte at 100 ms the deadline is 120, and
  // expire(120) acts while expire(119) does not.
  return lastByteMs_ + kEscapeTimeoutMs;
}

void KeyDecoder::decode(bool expired) {
  std::size_t pos = 0;
  while (pos < pending_.size()) {
    Step step = decodeAt(std::string_view(pending_).substr(pos), expired);
    if (step.partial) break;
    if (step.named) keys_.push_back(pcKeystroke(*step.named, step.modifiers));
    if (step.report) reports_.push_back(std::move(*step.report));
    if (step.keystroke) keys_.push_back(*step.keystroke);
    pos += std::max<std::size_t>(step.length, 1);
  }
  pending_.erase(0, pos);
}

KeyDecoder::Step KeyDecoder::decodeAt(std::string_view b, bool expired) const {
  const auto c = static_cast<unsigned char>(b[0]);
  if (c == kEsc) return decodeEscape(b, expired);
  if (c >= 0x80) return decodeText(b, expired);
  if (c == 3) return Step::key(1, Keystroke::breakKey());
  if (c == 127) return Step::key(1, Keystroke::character(8));
  if (c == 0) return Step::key(1, Keystroke::extended(3));  // Ctrl+2 on the PC
  return Step::key(1, Keystroke::character(c));
}

KeyDecoder::Step KeyDecoder::decodeEscape(std::string_view b, bool expired) const {
  // The terminal's own sequences first: the longest that matches.
  std::size_t best = 0;
  std::optional<Keystroke> bestKey;
  bool longer = false;
  for (const auto& [seq, key] : options_.sequences) {
    if (b.size() >= seq.size() && b.substr(0, seq.size()) == seq) {
      if (seq.size() > best) {
        best = seq.size();
        bestKey = key;
      }
    } else if (seq.size() > b.size() && std::string_view(seq).substr(0, b.size()) == b) {
      longer = true;
    }
  }
  if (bestKey) return Step::key(best, *bestKey);
  if (longer && !expired) return Step::wait();

  if (b.size() == 1) return expired ? Step::key(1, Keystroke::character(27)) : Step::wait();
  const auto second = static_cast<unsigned char>(b[1]);
  if (second == '[') return decodeCsi(b, expired);
  if (second == 'O') return decodeSs3(b, expired);
  if (second == ']') {
    if (b.size() == 2) return expired ? Step::key(2, *altKeystroke(']')) : Step::wait();
    if (b[2] >= '0' && b[2] <= '9') return decodeOsc(b, expired);
  }
  if (second == 'P') {
    if (b.size() == 2) return expired ? Step::key(2, *altKeystroke('P')) : Step::wait();
    if ((b[2] >= '0' && b[2] <= '9') || b[2] == '>') return decodeDcs(b, expired);
  }
  if (second == kEsc) {
    // Alt with a key that sends a sequence (rxvt): ESC ESC [ ... ; else two Esc presses.
    if (b.size() == 2) return expired ? Step::key(1, Keystroke::character(27)) : Step::wait();
    if (b[2] == '[' || b[2] == 'O') {
      Step inner = b[2] == '[' ? decodeCsi(b.substr(1), expired) : decodeSs3(b.substr(1), expired);
      if (inner.partial) return inner;
      if (inner.named) return Step::namedKey(1 + inner.length, *inner.named, inner.modifiers | kAlt);
    }
    return Step::key(1, Keystroke::character(27));
  }
  if (auto alt = altKeystroke(second)) return Step::key(2, *alt);
  return Step::key(1, Keystroke::character(27));
}

KeyDecoder::Step KeyDecoder::decodeCsi(std::string_view b, bool expired) const {
  if (b.size() == 2) return expired ? Step::key(2, *altKeystroke('[')) : Step::wait();
  if (b[2] == '[') {  // the Linux console's F1 to F5: ESC [ [ A to E
    if (b.size() == 3) return expired ? Step::drop(3) : Step::wait();
    const char f = b[3];
    if (f >= 'A' && f <= 'E') return Step::namedKey(4, functionKey(f - 'A' + 1), 0);
    return Step::drop(isFinal(static_cast<unsigned char>(f)) ? 4 : 3);
  }
  if (b[2] == 'M') {
    // A mouse report (ESC [ M and three bytes of button and position), sent when a program
    // before us left mouse reporting on: its three bytes are no typed keys.
    constexpr std::size_t kMouseReport = 6;
    if (b.size() < kMouseReport) return expired ? Step::drop(b.size()) : Step::wait();
    return Step::drop(kMouseReport);
  }
  // Beyond kLongestSequence bytes it is no key: that much is dropped, however it arrived.
  const std::size_t limit = std::min(b.size(), kLongestSequence);
  std::size_t i = 2;
  while (i < limit && isParameter(static_cast<unsigned char>(b[i]))) ++i;
  const std::size_t paramsEnd = i;
  // A mode's value: ESC [ ? mode ; value $ y.
  if (b[2] == '?' && i < limit && b[i] == '$') {
    if (i + 1 >= b.size()) return expired ? Step::drop(i + 1) : Step::wait();
    if (b[i + 1] == 'y') return Step::reported(i + 2, TerminalReport::Kind::mode, b.substr(3, paramsEnd - 3));
  }
  // rxvt ends its shifted keys with '$', which elsewhere would be an intermediate byte.
  if (i < limit && b[i] != '$') {
    while (i < limit && isIntermediate(static_cast<unsigned char>(b[i]))) ++i;
  }
  if (i == kLongestSequence) return Step::drop(i);
  if (i >= b.size()) return expired ? Step::drop(i) : Step::wait();
  const auto final = static_cast<unsigned char>(b[i]);
  if (!isFinal(final) && final != '$') return Step::drop(i);  // broken off: drop what came
  const std::size_t length = i + 1;
  if (i != paramsEnd) return Step::drop(length);  // intermediates: no key has them
  if (b[2] == '?' && final == 'c') {
    return Step::reported(length, TerminalReport::Kind::deviceAttributes, b.substr(3, paramsEnd - 3));
  }
  const std::vector<int> p = parameters(b.substr(2, paramsEnd - 2));
  if (p.empty()) return Step::drop(length);
  const bool bare = paramsEnd == 2;

  if (auto key = letterKey(static_cast<char>(final))) {
    int modifiers = 0;
    if (p.size() >= 2) modifiers = modifierBits(p[1]);
    else if (!bare) modifiers = modifierBits(p[0]);
    return Step::namedKey(length, *key, modifiers);
  }
  switch (final) {
    case '~': case '^': case '$': case '@': {
      if (final == '~' && p[0] == 27 && p.size() >= 3) {
        return Step::maybeKey(length, modifiedCharacter(p[2], modifierBits(p[1])));
      }
      int modifiers = 0;
      if (final == '^') modifiers = kCtrl;
      if (final == '$') modifiers = kShift;
      if (final == '@') modifiers = kCtrl | kShift;
      if (final == '~' && p.size() >= 2) modifiers = modifierBits(p[1]);
      if (auto key = tildeKey(p[0], options_.shiftedFunctionKeysFrom23, modifiers)) {
        return Step::namedKey(length, *key, modifiers);
      }
      return Step::drop(length);
    }
    case 'Z':
      return Step::namedKey(length, NamedKey::backTab, 0);
    case 'a': return Step::namedKey(length, NamedKey::up, kShift);
    case 'b': return Step::namedKey(length, NamedKey::down, kShift);
    case 'c': return Step::namedKey(length, NamedKey::right, kShift);
    case 'd': return Step::namedKey(length, NamedKey::left, kShift);
    case 'u':
      return Step::maybeKey(length, modifiedCharacter(p[0], p.size() >= 2 ? modifierBits(p[1]) : 0));
    default:
      return Step::drop(length);
  }
}

// ESC ] text BEL or ESC ] text ESC \: an answer, never a key.
KeyDecoder::Step KeyDecoder::decodeOsc(std::string_view b, bool expired) const {
  const std::size_t limit = std::min(b.size(), kLongestReport);
  for (std::size_t i = 2; i < limit; ++i) {
    const char c = b[i];
    if (c == '\a') return Step::reported(i + 1, TerminalReport::Kind::osc, b.substr(2, i - 2));
    if (c != kEsc) continue;
    if (i + 1 >= b.size()) return expired ? Step::drop(b.size()) : Step::wait();
    // A lone Esc ends it too (some terminals answer so); before anything but Esc it also starts
    // what follows.
    const std::size_t length = b[i + 1] == '\\' ? i + 2 : b[i + 1] == kEsc ? i + 1 : i;
    return Step::reported(length, TerminalReport::Kind::osc, b.substr(2, i - 2));
  }
  if (limit == kLongestReport || expired) return Step::drop(limit);
  return Step::wait();
}

// ESC P text ESC \: an answer, never a key.
KeyDecoder::Step KeyDecoder::decodeDcs(std::string_view b, bool expired) const {
  const std::size_t limit = std::min(b.size(), kLongestReport);
  for (std::size_t i = 2; i < limit; ++i) {
    if (b[i] != kEsc) continue;
    if (i + 1 >= b.size()) return expired ? Step::drop(b.size()) : Step::wait();
    const std::size_t length = b[i + 1] == '\\' ? i + 2 : i;
    return Step::reported(length, TerminalReport::Kind::dcs, b.substr(2, i - 2));
  }
  if (limit == kLongestReport || expired) return Step::drop(limit);
  return Step::wait();
}

KeyDecoder::Step KeyDecoder::decodeSs3(std::string_view b, bool expired) const {
  if (b.size() == 2) return expired ? Step::key(2, *altKeystroke('O')) : Step::wait();
  std::size_t i = 2;
  int modifiers = 0;
  if (b[2] >= '1' && b[2] <= '9') {  // old xterms: ESC O 5 P
    if (b.size() == 3) return expired ? Step::drop(3) : Step::wait();
    // The digit is a modifier parameter of its own: 5 gives Ctrl, so ESC O 5 P is Ctrl+F1.
    modifiers = modifierBits(b[2] - '0');
    i = 3;
  }
  const char f = b[i];
  const std::size_t length = i + 1;
  if (auto key = letterKey(f)) return Step::namedKey(length, *key, modifiers);
  switch (f) {
    // After ESC O the lower-case arrows mean Ctrl, while after ESC [ they mean Shift.
    case 'a': return Step::namedKey(length, NamedKey::up, kCtrl);
    case 'b': return Step::namedKey(length, NamedKey::down, kCtrl);
    case 'c': return Step::namedKey(length, NamedKey::right, kCtrl);
    case 'd': return Step::namedKey(length, NamedKey::left, kCtrl);
    case 'M': return Step::key(length, Keystroke::character(13));
    case 'X': return Step::key(length, Keystroke::character('='));
    default: break;
  }
  // The numeric keypad in application mode: ESC O j to y.
  constexpr std::string_view kKeypad = "*+,-./0123456789";
  if (f >= 'j' && f <= 'y') {
    // The string is in the order of the letters: 'p' - 'j' is 6, which picks '0', and 'y' picks
    // the last one, '9'.
    return Step::key(length, Keystroke::character(static_cast<std::uint8_t>(kKeypad[f - 'j'])));
  }
  // As in decodeCsi, a byte that ends no sequence is not consumed; ESC O followed by Esc drops two
  // bytes and starts again at the new Esc.
  if (!isFinal(static_cast<unsigned char>(f))) return Step::drop(i);
  return Step::drop(length);
}

KeyDecoder::Step KeyDecoder::decodeText(std::string_view b, bool expired) const {
  const auto lead = static_cast<unsigned char>(b[0]);
  if (!options_.utf8) {
    if (lead < 0xA0) return Step::drop(1);  // C1 controls are no keys
    // An ISO 8859-1 byte has the same number as its Unicode character, so it needs no conversion
    // first.
    if (auto c = unicodeToCp437(lead)) return Step::key(1, Keystroke::character(*c));
    return Step::drop(1);
  }
  const Utf8Step step = decodeUtf8(b);
  switch (step.kind) {
    // A character split over two reads waits for its remaining bytes; once the timeout has passed,
    // its beginning is dropped.
    case Utf8Step::incomplete: return expired ? Step::drop(step.length) : Step::wait();
    case Utf8Step::invalid: return Step::drop(step.length);
    case Utf8Step::character: break;
  }
  if (auto c = unicodeToCp437(step.c)) return Step::key(step.length, Keystroke::character(*c));
  // A character without a code page 437 code is consumed whole, so its later bytes are not taken
  // for input of their own.
  return Step::drop(step.length);
}

}  // namespace talvero::tty
