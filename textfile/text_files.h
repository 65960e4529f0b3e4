#pragma once
// DOS-named sequential text files in one folder: opened for reading or writing by file number,
// written line by line, read item by item, tested for their end and closed. Failures go to the
// Console's failure handling; an operation whose failure was resumed with resumeNext reports
// false (or no value) and has had no effect.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/console.h"

namespace talvero {

enum class ItemKind { number, text };
using Item = std::variant<std::int16_t, std::string>;

// What a file being written holds when its writing fails.
enum class OnWriteFailure {
  keepPrevious,  // the previous file stays whole (the new one replaces it only when complete)
  holdNothing,   // the file holds no line afterwards (never the previous content)
};

class TextFiles {
 public:
  // Files lie in `folder`. Registers closeAllFiles with the Console's program end.
  TextFiles(Console& console, std::filesystem::path folder);
  ~TextFiles();
  TextFiles(const TextFiles&) = delete;
  TextFiles& operator=(const TextFiles&) = delete;

  bool openForReading(int fileNumber, std::string_view name, Where where = Where::current());
  bool openForWriting(int fileNumber, std::string_view name,
                      OnWriteFailure onFailure = OnWriteFailure::keepPrevious,
                      Where where = Where::current());
  bool writeFileLine(int fileNumber, std::string_view text, Where where = Where::current());
  // One item per kind, by the item rules; all values or none.
  std::optional<std::vector<Item>> readItems(int fileNumber, std::vector<ItemKind> kinds,
                                             Where where = Where::current());
  // One whole line without its line end (for batch files): nullopt at the end of the file.
  std::optional<std::string> readWholeLine(int fileNumber, Where where = Where::current());
  bool atEndOfFile(int fileNumber, Where where = Where::current());
  bool closeAllFiles(Where where = Where::current());

  // For tests: the k-th host file operation from now (1 = the next) fails with errno `error`.
  void injectFault(int operationIndex, int error);

  const std::filesystem::path& folder() const { return folder_; }

 private:
  struct Impl;
  Console& console_;
  std::filesystem::path folder_;
  Impl* impl_;
};

// The number rule: a decimal number with optional sign, decimals and exponent (E or D), or &H hex,
// &O / & octal; blanks, tabs and line feeds ignored; stops at the first character that cannot
// continue it; no number gives 0; rounded halves away from zero. nullopt outside -32768..32767.
std::optional<std::int16_t> readNumberRule(std::string_view text);

// The name that a DOS file name reaches in `folder`: an existing file whatever its case (the
// exact name first, else the first case-variant in byte order), else the name in upper case.
// nullopt for a name that is no DOS 8.3 name (a path, a drive, a forbidden character).
std::optional<std::filesystem::path> resolveDosName(const std::filesystem::path& folder,
                                                    std::string_view name);

}  // namespace talvero
