/*
 * Turns the argument words into one ParsedOptions in a single pass: an option found in the rule
 * table is stored under its long name, which has() and value() then search. Look at the outcome
 * first: a refusal starts from an empty result, while help and version keep what was read before
 * them. The stored names are views of the rules' text, which must outlive the result.
 */
#include "console/program_options.h"

#include "console/program_usage.h"

namespace talvero {

namespace {

ParsedOptions refusal(std::string error) {
  ParsedOptions parsed;
  parsed.outcome = ParsedOptions::refused;
  parsed.error = std::move(error);
  return parsed;
}

const OptionRule* ruleOf(std::span<const OptionRule> rules, std::string_view word) {
  for (const OptionRule& rule : rules) {
    // Without the emptiness test, an empty argument would match the first rule that has no short
    // name.
    if (word == rule.name || (!rule.shortName.empty() && word == rule.shortName)) return &rule;
  }
  return nullptr;
}

}  // namespace

bool ParsedOptions::has(std::string_view name) const {
  for (const Given& g : given) {
    if (g.name == name) return true;
  }
  return false;
}

std::optional<std::string> ParsedOptions::value(std::string_view name) const {
  std::optional<std::string> found;
  for (const Given& g : given) {
    // Later matches overwrite earlier ones, so the loop runs to the end, unlike the one in has().
    if (g.name == name) found = g.value;
  }
  return found;
}

ParsedOptions parseOptions(std::span<const OptionRule> rules, OtherWords other,
                           const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word == "--" && other != OtherWords::none) {
      auto& into = other == OtherWords::command ? parsed.command : parsed.operands;
      into.insert(into.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                  arguments.end());
      if (other == OtherWords::command && into.empty()) return refusal("no command after --");
      break;
    }
    if (isHelpOption(word)) {
      parsed.outcome = ParsedOptions::help;
      return parsed;
    }
    if (word == "--version") {
      parsed.outcome = ParsedOptions::version;
      return parsed;
    }
    if (const OptionRule* rule = ruleOf(rules, word)) {
      const std::string shown = shownArgument(word);
      // Compared by the rule's name, so "-l" after "--login" counts as a second one too.
      if (rule->once && parsed.has(rule->name)) return refusal("option " + shown + " given twice");
      std::string value;
      if (!rule->value.empty()) {
        if (i + 1 >= arguments.size() || (rule->nonEmpty && arguments[i + 1].empty())) {
          return refusal("option " + shown + " needs " + std::string(rule->value));
        }
        // Stepping over the value keeps it from being read as an option: "--config --help" stores
        // "--help" as the value.
        value = arguments[++i];
      }
      parsed.given.push_back({rule->name, std::move(value)});
      continue;
    }
    // A lone "-" has size 1 and so is no option here: it becomes an operand or an unknown
    // argument.
    if (word.size() > 1 && word[0] == '-') {
      return refusal("unknown option '" + shownArgument(word) + "'");
    }
    if (other != OtherWords::operands) {
      return refusal("unknown argument '" + shownArgument(word) + "'");
    }
    parsed.operands.push_back(word);
  }
  return parsed;
}

std::vector<std::string> argumentsOf(int argc, const char* const* argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  return words;
}

}  // namespace talvero
