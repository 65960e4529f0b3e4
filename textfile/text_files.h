#pragma once
// DOS-named sequential text files in one folder: opened for reading or writing by file number,
// written line by line, read item by item, tested for their end and closed. Failures go to the
// Console's failure handling; an operation whose failure was resumed with resumeNext reports
// false (or no value) and has had no effect.
//
// A file being written goes to a temporary file in the same folder, which replaces the old file
// only when it is complete and flushed to the disk, so a failed write never damages the previous
// file. A failed write closes the file; a temporary file that a writer gone meanwhile left behind
// is removed by the next save in its folder. Only a plain file (after links) is read, and only up
// to the size it had when opened; anything else of the name is not found (53). A file number that
// is not open, or open in the other mode, and a name that is no DOS file name fail with 5.
#include <cstdint>
#include <filesystem>
#include <memory>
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
  holdNothing,   // the file holds no line afterwards (never the previous content); a file of
                 // commands for the next step of this run, written without syncs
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
  // True at the physical end or before a byte 26; false (after the failure) when it cannot tell.
  bool atEndOfFile(int fileNumber, Where where = Where::current());
  bool closeAllFiles(Where where = Where::current());

  // Copies the plain file `from` (after links) to `to`, byte for byte, by the atomic replace: `to`
  // is replaced only by a whole copy. A `from` that is no plain file is not found (53); a `to`
  // that is something else than a plain file is not replaced (5).
  bool copyFile(std::string_view from, std::string_view to, Where where = Where::current());

  // Makes the file hold no line (only the end byte), creating it when there is none, or removes
  // it when it cannot be emptied; raises no failure. Only a plain file (after links) is changed.
  // True when afterwards no file of that name holds a line.
  bool emptyQuietly(std::string_view name);

  // For tests: the k-th host file operation from now (1 = the next) fails with errno `error`.
  // Counted are listing the folder, open, read, write, fsync, rename and unlink.
  void injectFault(int operationIndex, int error);
  int hostOperations() const;  // counted operations so far
  // Failures raised so far: a routine that reads several items compares it before and after,
  // since a failure resumed with resumeNext leaves only a false or empty result behind.
  int failureCount() const;

  const std::filesystem::path& folder() const { return folder_; }

 private:
  struct Impl;
  Console& console_;
  std::filesystem::path folder_;
  std::unique_ptr<Impl> impl_;
};

// TextFiles::emptyQuietly without a Console, for what must be done before a program can show
// anything.
bool emptyTextFile(const std::filesystem::path& folder, std::string_view name);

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
