// Reading and writing the menu data file "talvero.dat".
#include "shared/menu_data.h"

#include <algorithm>
#include <string>

#include "console/number_text.h"
#include "shared/field_editor.h"

namespace talvero {

namespace {

constexpr int kFile = 1;
constexpr const char* kFileName = "talvero.dat";
constexpr std::int16_t kCommandCode = 0;
constexpr std::int16_t kPasswordCode = 1;
constexpr std::int16_t kEndCode = 99;

// Numbers that follow each other are joined; the blank in front of each separates it from the one
// before. A negative number has no such blank of its own, and joined to the number before it the
// two would read back as one (the whole file after it read wrongly), so it gets one.
std::string numbersText(std::initializer_list<int> numbers) {
  std::string text;
  for (const int number : numbers)
    text += (number < 0 && !text.empty() ? " " : "") + signedNumberText(number);
  return text;
}

// A text between double quotes without its trailing blanks. The file cannot hold a double quote
// inside a text (the reader would end the text there), so one is written as an apostrophe.
std::string quotedText(std::string_view text, std::string_view after = "") {
  std::string inner = trimTrailingBlanks(text);
  std::replace(inner.begin(), inner.end(), '"', '\'');
  return '"' + inner + std::string(after) + '"';
}

void clearMenuPart(MenuConfig& config) {
  config.colors = {};
  config.titleText.clear();
  config.lines = {};
  config.lineCount = 0;
  config.blankMinutes = 0;
  config.promptText.clear();
}

// The numbers of `items` in order, and its text (the last item).
MenuDataRecord recordOf(MenuRecordKind kind, std::vector<Item>& items) {
  MenuDataRecord record{kind, {}, {}};
  for (Item& item : items) {
    if (const auto* number = std::get_if<std::int16_t>(&item))
      record.numbers.push_back(*number);
    else
      record.text = std::move(std::get<std::string>(item));
  }
  return record;
}

}  // namespace

bool MenuDataReader::open(Where where) { return files_.openForReading(kFile, kFileName, where); }

std::optional<std::vector<Item>> MenuDataReader::read(std::vector<ItemKind> kinds, Where where) {
  std::optional<std::vector<Item>> items = files_.readItems(kFile, std::move(kinds), where);
  if (!items) stopped_ = true;
  return items;
}

std::optional<MenuDataRecord> MenuDataReader::next(Where where) {
  std::optional<MenuDataRecord> record = nextRecord(where);
  if (record) ++records_;
  return record;
}

std::optional<MenuDataRecord> MenuDataReader::nextRecord(Where where) {
  constexpr ItemKind number = ItemKind::number;
  constexpr ItemKind text = ItemKind::text;
  if (stopped_) return std::nullopt;
  if (!titleRead_) {
    titleRead_ = true;
    std::optional<std::vector<Item>> title = read({number, number, number, number, text}, where);
    if (!title) return std::nullopt;
    return recordOf(MenuRecordKind::title, *title);
  }
  std::optional<std::vector<Item>> items = read({number}, where);
  if (!items) return std::nullopt;
  const std::int16_t code = std::get<std::int16_t>(items->front());
  if (code == kEndCode) {
    stopped_ = true;
    std::optional<std::vector<Item>> end = read({number, number, number, text}, where);
    if (!end) return std::nullopt;
    return recordOf(MenuRecordKind::end, *end);
  }
  std::optional<std::vector<Item>> rest = read({text}, where);
  if (!rest) return std::nullopt;
  if (code == kCommandCode) return recordOf(MenuRecordKind::command, *rest);
  if (code == kPasswordCode) return recordOf(MenuRecordKind::password, *rest);
  // The code of a line record is its row.
  items->push_back(std::move(rest->front()));
  return recordOf(MenuRecordKind::line, *items);
}

void takeTitleRecord(const MenuDataRecord& record, MenuConfig& config) {
  config.colors.foreground = record.numbers[0];
  config.colors.background = record.numbers[1];
  config.colors.border = record.numbers[2];
  config.colors.title = record.numbers[3];
  config.titleText = record.text;
}

void takeEndRecord(const MenuDataRecord& record, MenuConfig& config) {
  config.blankMinutes = record.numbers[0];
  config.colors.help = record.numbers[1];
  config.colors.prompt = record.numbers[2];
  config.promptText = record.text;
}

MenuLine* MenuLineGrouping::take(const MenuDataRecord& record) {
  const auto current = [this]() -> MenuLine* {
    return line_ >= 0 && line_ < kMaxMenuLines ? &config_.lines[static_cast<std::size_t>(line_)]
                                               : nullptr;
  };
  switch (record.kind) {
    case MenuRecordKind::line:
      ++line_;
      command_ = -1;
      if (MenuLine* added = current()) {
        added->row = record.numbers[0];
        added->text = record.text;
        config_.lineCount = line_ + 1;
        return added;
      }
      return nullptr;
    case MenuRecordKind::command:
      ++command_;
      return current();
    case MenuRecordKind::password:
      if (MenuLine* owner = current()) owner->password = record.text;
      return current();
    case MenuRecordKind::title:
    case MenuRecordKind::end:
      break;
  }
  return nullptr;
}

bool readMenuData(TextFiles& files, MenuConfig& config, int* damagedAt, Where where) {
  const int failuresBefore = files.failureCount();
  if (damagedAt != nullptr) *damagedAt = 0;
  clearMenuPart(config);
  MenuDataReader reader(files);
  if (!reader.open(where)) return false;
  bool complete = false;
  MenuLineGrouping grouping(config);
  while (std::optional<MenuDataRecord> record = reader.next(where)) {
    MenuLine* owner = grouping.take(*record);
    switch (record->kind) {
      case MenuRecordKind::title:
        takeTitleRecord(*record, config);
        break;
      case MenuRecordKind::line:
      case MenuRecordKind::password:
        break;
      case MenuRecordKind::command:
        if (owner && grouping.commandIndex() < kMaxCommands)
          owner->commands.entries[static_cast<std::size_t>(grouping.commandIndex())] =
              std::move(record->text);
        break;
      case MenuRecordKind::end:
        takeEndRecord(*record, config);
        complete = true;
        break;
    }
  }
  files.closeAllFiles(where);
  const bool whole = complete && files.failureCount() == failuresBefore;
  if (!whole && damagedAt != nullptr) *damagedAt = reader.recordsRead() + 1;
  return whole;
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
    if (!write(signedNumberText(line.row) + " " + quotedText(line.text))) return false;
    // Entry 0 always, even when empty; then the entries up to the first empty one.
    const auto& entries = line.commands.entries;
    for (std::size_t k = 0; k < entries.size() && (k == 0 || !entries[k].empty()); ++k)
      if (!write(signedNumberText(kCommandCode) + " " + quotedText(entries[k]))) return false;
    if (!line.password.empty() &&
        !write(signedNumberText(kPasswordCode) + " " + quotedText(line.password)))
      return false;
  }
  // The end record holds the help colour before the prompt colour; the prompt keeps exactly one
  // blank before its closing quote.
  if (!write(signedNumberText(kEndCode) + " " +
             numbersText({config.blankMinutes, colors.help, colors.prompt}) + " " +
             quotedText(config.promptText, " ")))
    return false;
  return files.closeAllFiles(where) && files.failureCount() == failuresBefore;
}

}  // namespace talvero
