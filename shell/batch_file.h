#pragma once
// Batch files as the shell reads them: bytes, lines ended by CR LF or by LF alone, the file ending
// at its first byte 26 or at its physical end; a last line without a line end still counts.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvero::shell {

// The lines of a batch file's bytes. NUL bytes are dropped (a host command cannot carry them).
std::vector<std::string> splitBatchLines(std::string_view bytes);

// Reads the batch file at `path` up to its end-of-file byte: nullopt when it is no regular file
// or cannot be read.
std::optional<std::vector<std::string>> readBatchFile(const std::filesystem::path& path);

// A line that runs nothing: empty, only blanks and tabs (also after an "@"), or a label (its
// first non-blank character is ":").
bool runsNothing(std::string_view line);

}  // namespace talvero::shell
