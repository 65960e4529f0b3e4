/*
 * Reads an argument text in one pass from left to right and sorts what it meets by the first
 * character: a switch, a "+", a quoted text or a plain word. Words and known switches go both into
 * lists of their own and into the tokens, which keep the order and the place in the text. An
 * unknown switch does not stop the reading; a quote left open does.
 */
#include "shell/language/arguments.h"

#include "shell/language/command_line.h"
#include "shell/language/dos_name.h"

namespace talvero::shell {

// Searches from the end, so for "/W /-W" it gives the switch that is off, while has('W') is still
// true.
const Switch* Arguments::last(char letter) const {
  for (auto at = given.rbegin(); at != given.rend(); ++at) {
    if (at->letter == letter) return &*at;
  }
  return nullptr;
}

Arguments readArguments(std::string_view text, std::string_view known, Quotes quotes) {
  Arguments out;
  bool join = false;  // a "+" came after the last word
  // The token of the last word, when it is one a "+" may join to (not a quoted text).
  std::size_t joinable = std::string::npos;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (separatesArguments(c)) {
      ++i;
      continue;
    }
    if (c == '/') {
      const std::size_t start = i;
      const bool off = i + 2 < text.size() && text[i + 1] == '-';
      if (off) ++i;
      const char letter = i + 1 < text.size() ? upperAscii(text[i + 1]) : '\0';
      // ":" marks a value in `known` and is no letter, so "/:" is a bad switch, as is a "/" with
      // nothing after it.
      const std::size_t at = letter == '\0' || letter == ':' ? std::string_view::npos
                                                             : known.find(letter);
      i += 2;
      if (at == std::string_view::npos) {
        const std::string typed(text.substr(start, i - start));
        if (out.badSwitch.empty()) out.badSwitch = typed;
        out.tokens.push_back({ArgumentToken::badSwitch, typed, false, start, i});
        continue;
      }
      Switch given{letter, off, {}, out.words.size()};
      if (at + 1 < known.size() && known[at + 1] == ':') {
        // The ":" may be left out: with "O:" known, "/O:N" and "/ON" both give the value "N".
        if (i < text.size() && text[i] == ':') ++i;
        const std::size_t from = i;
        while (i < text.size() && !isBlank(text[i]) && text[i] != '/') ++i;
        given.value = std::string(text.substr(from, i - from));
      }
      if (!off) out.switches += letter;
      out.given.push_back(std::move(given));
      out.tokens.push_back({ArgumentToken::knownSwitch, std::string(1, letter), off, start, i});
      continue;
    }
    if (c == '+') {
      // Without a plain word before it the "+" is dropped, so "+ A" reads as "A".
      if (joinable != std::string::npos) join = true;
      ++i;
      continue;
    }
    if (c == '"' && quotes == Quotes::text) {
      const std::size_t start = i;
      std::string quoted;
      bool closed = false;
      for (++i; i < text.size() && !closed; ++i) {
        if (text[i] != '"') {
          quoted += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
          quoted += '"';
          ++i;
        } else {
          closed = true;
        }
      }
      if (!closed) {
        out.tokens.push_back({ArgumentToken::unclosedQuote, std::move(quoted), false, start, i});
        break;
      }
      out.words.push_back(quoted);
      out.tokens.push_back({ArgumentToken::quoted, std::move(quoted), false, start, i});
      // Keeps a later "+" from gluing a word to the quoted text.
      joinable = std::string::npos;
      join = false;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && !separatesArguments(text[i]) && text[i] != '/' && text[i] != '+') ++i;
    const std::string_view word = text.substr(start, i - start);
    if (join) {
      // words.back() is the word of tokens[joinable], since a quoted text in between would have
      // cleared joinable. "A + B" ends as one word "A+B", its token running from 0 to 5.
      out.words.back() += '+';
      out.words.back() += word;
      out.tokens[joinable].text = out.words.back();
      out.tokens[joinable].end = i;
    } else {
      out.words.emplace_back(word);
      joinable = out.tokens.size();
      out.tokens.push_back({ArgumentToken::word, std::string(word), false, start, i});
    }
    join = false;
  }
  return out;
}

std::vector<std::string> joinedPieces(std::string_view word) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const auto plus = word.find('+', start);
    const std::string_view piece = word.substr(start, plus == std::string_view::npos ? plus : plus - start);
    if (!piece.empty()) pieces.emplace_back(piece);
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  return pieces;
}

}  // namespace talvero::shell
