#pragma once
// Batch files as the shell reads them: by position, one line at a time, as it runs, so a line
// appended while the file runs is seen and memory does not grow with the file; or, where the
// session asks for it, read whole when it starts and then run from that text, which no later
// write changes. Lines end with
// CR LF or with LF alone; the file ends at its first byte 26 or at its physical end; a last line
// without a line end still counts. NUL bytes are dropped (a host command cannot carry them), and
// a line longer than kLongestLine keeps its first kLongestLine bytes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace talvero::shell {

inline constexpr std::size_t kLongestLine = 4096;

struct BatchRead {
  enum Kind { line, end, missing } kind = end;
  std::string text;         // for line
  std::uint64_t next = 0;   // the position after the line
};

// The line that starts at `position` of the batch file at `path`. `missing` when the file is no
// regular file or cannot be read.
BatchRead readBatchLine(const std::filesystem::path& path, std::uint64_t position);

// The same rules over a batch file's text held whole.
BatchRead readBatchLine(std::string_view text, std::uint64_t position);

// A batch file's whole text, to run from; nullopt when it is no regular file, cannot be read or
// is larger than `limit` bytes.
std::optional<std::string> readWholeBatch(const std::filesystem::path& path, std::size_t limit);

// The position after the first line ":label" whose label equals `label` by its first eight
// letters without regard to case (labelKey); nullopt when there is none (or the file is missing).
std::optional<std::uint64_t> findLabel(const std::filesystem::path& path, std::string_view label);
std::optional<std::uint64_t> findLabel(std::string_view text, std::string_view label);

}  // namespace talvero::shell
