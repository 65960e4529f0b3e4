// Reading and writing the menu data file "talvero.dat".
#include "shared/menu_data.h"

#include <algorithm>
#include <string>

#include "shared/field_editor.h"

namespace talvero {

namespace {

constexpr int kFile = 1;
constexpr const char* kFileName = "talvero.dat";
constexpr std::int16_t kCommandCode = 0;
constexpr std::int16_t kPasswordCode = 1;
constexpr std::int16_t kEndCode = 99;

// A number after one blank when it is not negative, after its minus sign when it is.
std::string numberText(int number) {
  return number < 0 ? std::to_string(number) : " " + std::to_string(number);
}

// Numbers that follow each other are joined; the blank in front of each separates it from the one
// before. A negative number has no such blank of its own, and joined to the number before it the
// two would read back as one (the whole file after it read wrongly), so it gets one.
std::string numbersText(std::initializer_list<int> numbers) {
  std::string text;
  for (const int number : numbers)
    text += (number < 0 && !text.empty() ? " " : "") + numberText(number);
  return text;
}

// A text between double quotes without its trailing blanks. The file cannot hold a double quote
// inside a text (the reader would end the text there), so one is written as an apostrophe.
std::string quotedText(std::string_view text, std::string_view after = "") {
  std::string inner = trimTrailingBlanks(text);
  std::replace(inner.begin(), inner.end(), '"', '\'');
  return '"' + inner + std::string(after) + '"';
}

std::int16_t numberAt(const std::vector<Item>& items, std::size_t i) {
  return std::get<std::int16_t>(items[i]);
}
std::string textAt(std::vector<Item>& items, std::size_t i) {
  return std::move(std::get<std::string>(items[i]));
}

void clearMenuPart(MenuConfig& config) {
  config.colors = {};
  config.titleText.clear();
  config.lines = {};
  config.lineCount = 0;
  config.blankMinutes = 0;
  config.promptText.clear();
}

// The records after the title record, up to and including the end record.
bool readRecords(TextFiles& files, MenuConfig& config, Where where) {
  int line = -1;
  int command = -1;
  const auto current = [&config, &line]() -> MenuLine* {
    return line >= 0 && line < kMaxMenuLines ? &config.lines[static_cast<std::size_t>(line)]
                                             : nullptr;
  };
  for (;;) {
    std::optional<std::vector<Item>> code = files.readItems(kFile, {ItemKind::number}, where);
    if (!code) return false;
    const std::int16_t value = numberAt(*code, 0);
    if (value == kEndCode) {
      std::optional<std::vector<Item>> end = files.readItems(
          kFile, {ItemKind::number, ItemKind::number, ItemKind::number, ItemKind::text}, where);
      if (!end) return false;
      config.blankMinutes = numberAt(*end, 0);
      config.colors.help = numberAt(*end, 1);
      config.colors.prompt = numberAt(*end, 2);
      config.promptText = textAt(*end, 3);
      return true;
    }
    std::optional<std::vector<Item>> text = files.readItems(kFile, {ItemKind::text}, where);
    if (!text) return false;
    if (value == kCommandCode) {
      ++command;
      if (MenuLine* owner = current(); owner && command < kMaxCommands)
        owner->commands.entries[static_cast<std::size_t>(command)] = textAt(*text, 0);
    } else if (value == kPasswordCode) {
      if (MenuLine* owner = current()) owner->password = textAt(*text, 0);
    } else {
      ++line;
      command = -1;
      if (MenuLine* added = current()) {
        added->row = value;
        added->text = textAt(*text, 0);
        config.lineCount = line + 1;
      }
    }
  }
}

}  // namespace

bool readMenuData(TextFiles& files, MenuConfig& config, Where where) {
  const int failuresBefore = files.failureCount();
  clearMenuPart(config);
  if (!files.openForReading(kFile, kFileName, where)) return false;
  bool complete = false;
  if (std::optional<std::vector<Item>> title = files.readItems(
          kFile,
          {ItemKind::number, ItemKind::number, ItemKind::number, ItemKind::number, ItemKind::text},
          where)) {
    config.colors.foreground = numberAt(*title, 0);
    config.colors.background = numberAt(*title, 1);
    config.colors.border = numberAt(*title, 2);
    config.colors.title = numberAt(*title, 3);
    config.titleText = textAt(*title, 4);
    complete = readRecords(files, config, where);
  }
  files.closeAllFiles(where);
  return complete && files.failureCount() == failuresBefore;
}

bool writeMenuData(TextFiles& files, const MenuConfig& config, Where where) {
  const int failuresBefore = files.failureCount();
  if (!files.openForWriting(kFile, kFileName, OnWriteFailure::keepPrevious, where)) return false;
  const auto write = [&](const std::string& record) {
    return files.writeFileLine(kFile, record, where);
  };
  const ColorScheme& colors = config.colors;
  if (!write(numbersText({colors.foreground, colors.background, colors.border, colors.title}) +
             " " + quotedText(config.titleText)))
    return false;
  const int lineCount = std::clamp(config.lineCount, 0, kMaxMenuLines);
  for (int i = 0; i < lineCount; ++i) {
    const MenuLine& line = config.lines[static_cast<std::size_t>(i)];
    if (!write(numberText(line.row) + " " + quotedText(line.text))) return false;
    // Entry 0 always, even when empty; then the entries up to the first empty one.
    const auto& entries = line.commands.entries;
    for (std::size_t k = 0; k < entries.size() && (k == 0 || !entries[k].empty()); ++k)
      if (!write(numberText(kCommandCode) + " " + quotedText(entries[k]))) return false;
    if (!line.password.empty() &&
        !write(numberText(kPasswordCode) + " " + quotedText(line.password)))
      return false;
  }
  // The end record holds the help colour before the prompt colour; the prompt keeps exactly one
  // blank before its closing quote.
  if (!write(numberText(kEndCode) + " " +
             numbersText({config.blankMinutes, colors.help, colors.prompt}) + " " +
             quotedText(config.promptText, " ")))
    return false;
  return files.closeAllFiles(where) && files.failureCount() == failuresBefore;
}

}  // namespace talvero
