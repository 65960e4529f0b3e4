/*
 * Keeps the commands in one flat list and finds a selection's by linear search, with
 * entries.size() as the answer for a key that is not there.
 */
#include "menu/menu_state.h"

namespace talvero {

bool CommandTable::append(std::string_view key, std::string_view command) {
  if (entries.size() >= kMaxTableCommands) return false;
  entries.push_back({std::string(key), std::string(command)});
  return true;
}

void CommandTable::appendEndEntry() { entries.push_back({}); }

std::size_t CommandTable::firstWithKey(std::string_view key) const {
  // The end entry's empty key matches no key.
  if (key.empty()) return entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].key == key) return i;
  }
  return entries.size();
}

std::vector<std::string> CommandTable::selectionCommands(std::string_view key) const {
  std::vector<std::string> commands;
  // With keys A, A, B, A, asking for A gives the first two commands only. A missing key starts i
  // at entries.size(), so no entry is read.
  for (std::size_t i = firstWithKey(key); i < entries.size() && entries[i].key == key; ++i) {
    commands.push_back(entries[i].command);
  }
  return commands;
}

}  // namespace talvero
