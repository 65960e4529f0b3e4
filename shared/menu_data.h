#pragma once
// The menu data file "talvero.dat": reading, writing and the sample menu.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/menu_config.h"
#include "textfile/text_files.h"

namespace talvero {

// The file holds the title record, then each menu line's line record followed by its command
// records and its password record, and last the end record. A record begins with its code: 0 a
// command, 1 a password, 99 the end, any other number a line record and its row.
enum class MenuRecordKind { title, line, command, password, end };

struct MenuDataRecord {
  MenuRecordKind kind = MenuRecordKind::title;
  // title: foreground, background, border and title colour; line: its row; end: the blanking
  // minutes, then the help colour before the prompt colour. Command and password: none.
  std::vector<std::int16_t> numbers;
  std::string text;
};

// Reads "talvero.dat" one record at a time. Failures go to the Console's failure handling; a
// record that could not be read whole is not handed over, and nothing is read after it or after
// the end record. The caller closes the file.
class MenuDataReader {
 public:
  explicit MenuDataReader(TextFiles& files) : files_(files) {}
  bool open(Where where = Where::current());
  // The title record first, then the others in file order up to the end record; nullopt when the
  // record could not be read, and after the end record.
  std::optional<MenuDataRecord> next(Where where = Where::current());
  // The records handed over so far: a read that fails fails on the record after them.
  int recordsRead() const { return records_; }

 private:
  std::optional<MenuDataRecord> nextRecord(Where where);
  std::optional<std::vector<Item>> read(std::vector<ItemKind> kinds, Where where);

  TextFiles& files_;
  bool titleRead_ = false;
  bool stopped_ = false;
  int records_ = 0;
};

// The colours and title of a title record, and the blanking minutes, colours and prompt of an end
// record, into `config`.
void takeTitleRecord(const MenuDataRecord& record, MenuConfig& config);
void takeEndRecord(const MenuDataRecord& record, MenuConfig& config);

// The records after the title grouped into the menu's lines: a line record opens the next line of
// `config` (its row, its text; only the first 23, a later one and what follows it belong to no
// line), and command and password records belong to the line opened last (none before the first),
// which takes the password.
class MenuLineGrouping {
 public:
  explicit MenuLineGrouping(MenuConfig& config) : config_(config) { config_.lineCount = 0; }
  // The line the record opens or belongs to; nullptr when it belongs to none, or is no line,
  // command or password record.
  MenuLine* take(const MenuDataRecord& record);
  // The place of the last command record within its line, from 0.
  int commandIndex() const { return command_; }

 private:
  MenuConfig& config_;
  int line_ = -1;
  int command_ = -1;
};

// Reads "talvero.dat" into the menu part of `config` by the record rules. False when the file
// cannot be opened or an item cannot be read (the end of the file before the end record
// included); what was read before stays in `config`, the caller decides what follows. The file
// is closed either way. Of a file that the setup program did not write, line records after the
// 23rd, command records after the 11th of a line and command or password records before the
// first line record are read and left out. A file that opened but could not be read whole is
// damaged: `damagedAt`, when given, gets the number of the record that could not be read (from 1,
// the title record), else 0.
bool readMenuData(TextFiles& files, MenuConfig& config, int* damagedAt = nullptr,
                  Where where = Where::current());

// Creates or replaces "talvero.dat" from the menu part of `config`; false when a step failed (the
// previous file then stays whole). A double quote in a text, which the file cannot hold inside a
// text, is written as an apostrophe.
bool writeMenuData(TextFiles& files, const MenuConfig& config, Where where = Where::current());

// Replaces the whole menu part of `config` by the sample menu (the batch lists stay).
void applySampleMenu(MenuConfig& config);

}  // namespace talvero
