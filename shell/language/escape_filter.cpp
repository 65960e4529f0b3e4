/*
 * Turns code page 437 bytes into terminal output, holding back what a later byte must decide: an
 * escape in `held_`, a CR in `heldCr_`. `feed` sends plain bytes through `character` and gathers
 * an escape byte by byte, asking `classify` after each one. `flush` belongs after the last `feed`,
 * or what is still held is not written.
 */
#include "shell/language/escape_filter.h"

#include "base/cp437.h"

namespace talvero::shell {

namespace {

constexpr unsigned char kEscape = 27;
// At this length without a final letter a sequence is refused, so a long run of digits cannot make
// `held_` grow on and on.
constexpr std::size_t kLongestSequence = 24;

bool allowedFinal(char c) {
  switch (c) {
    case 'm': case 'H': case 'f': case 'J': case 'K': case 'A': case 'B': case 'C': case 'D':
    case 's': case 'u':
      return true;
    default:
      return false;
  }
}

enum class Sequence { partial, allowed, refused };

Sequence classify(std::string_view held) {
  if (held.size() < 2) return Sequence::partial;
  if (held[1] != '[') return Sequence::refused;
  for (std::size_t i = 2; i < held.size(); ++i) {
    const char c = held[i];
    if ((c >= '0' && c <= '9') || c == ';') continue;
    if (i + 1 != held.size() || !allowedFinal(c)) return Sequence::refused;
    // Erasing the screen, never the terminal's scroll-back (ESC [ 3 J) that is no screen of DOS's.
    if (c == 'J') {
      // The whole text before the J is compared, so "0;3" is refused too.
      const std::string_view parameter = held.substr(2, i - 2);
      if (parameter != "" && parameter != "0" && parameter != "1" && parameter != "2") {
        return Sequence::refused;
      }
    }
    return Sequence::allowed;
  }
  return held.size() >= kLongestSequence ? Sequence::refused : Sequence::partial;
}

}  // namespace

void EscapeFilter::glyph(std::string& out, unsigned char code) const {
  if (utf8_) {
    talvero::appendUtf8(out, talvero::cp437ToUnicode(code));
  } else {
    out += talvero::asciiLookAlike(code);
  }
}

void EscapeFilter::character(std::string& out, unsigned char code) {
  if (heldCr_) {
    heldCr_ = false;
    if (code == '\n') {
      out += '\n';
      return;
    }
    // The held CR had no LF behind it and is written before this byte; CR CR LF thus gives CR LF.
    out += '\r';
  }
  if (code == '\r') {
    heldCr_ = true;
    return;
  }
  if (code == '\n' || code == '\t' || (code >= 32 && code < 127)) {
    out += static_cast<char>(code);
    return;
  }
  glyph(out, code);
}

std::string EscapeFilter::feed(std::string_view cp437) {
  std::string out;
  for (char c : cp437) {
    const auto code = static_cast<unsigned char>(c);
    if (held_.empty() && code != kEscape) {
      character(out, code);
      continue;
    }
    if (held_.empty() && heldCr_) {
      heldCr_ = false;
      // An escape does not pass through `character`, so the waiting CR is written here to keep its
      // place.
      out += '\r';
    }
    held_ += c;
    switch (classify(held_)) {
      case Sequence::partial: break;
      case Sequence::allowed:
        out += held_;
        held_.clear();
        break;
      case Sequence::refused: {
        // The escape shows as its glyph; what followed it is text again (maybe a new escape).
        const std::string rest = held_.substr(1);
        // Cleared before the nested `feed`, which starts from `held_` and may leave a new escape
        // there. It ends because `rest` is one byte shorter.
        held_.clear();
        glyph(out, kEscape);
        out += feed(rest);
        break;
      }
    }
  }
  return out;
}

std::string EscapeFilter::flush() {
  std::string out;
  if (!held_.empty()) {
    const std::string rest = held_.substr(1);
    held_.clear();
    glyph(out, kEscape);
    out += feed(rest);
  }
  if (heldCr_) {
    heldCr_ = false;
    out += '\r';
  }
  return out;
}

}  // namespace talvero::shell
