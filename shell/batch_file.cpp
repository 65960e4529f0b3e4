/*
 * Loads a batch file in raw reads of up to 4096 bytes, cuts it at the first byte 26 and hands what
 * is left to splitBatchLines. That function looks for byte 26 itself too, so it gives the same
 * lines for bytes from elsewhere. runsNothing judges one line alone and keeps no state.
 */
#include "shell/batch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace talvero::shell {

std::vector<std::string> splitBatchLines(std::string_view bytes) {
  std::vector<std::string> lines;
  const auto end = bytes.find('\x1a');
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);
  std::string line;
  bool open = false;
  for (char c : bytes) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      line.clear();
      open = false;
      continue;
    }
    // Any byte but LF opens a line, even a NUL that is then dropped, so a final lone CR still
    // yields one empty line, while "A\r\n" yields just "A".
    open = true;
    if (c != '\0') line += c;
  }
  if (open) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

std::optional<std::vector<std::string>> readBatchFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    const std::string_view chunk(buffer, static_cast<std::size_t>(n));
    const auto mark = chunk.find('\x1a');
    bytes.append(chunk.substr(0, mark));
    if (mark != std::string_view::npos) break;  // nothing after the end-of-file byte is read
  }
  ::close(fd);
  return splitBatchLines(bytes);
}

bool runsNothing(std::string_view line) {
  bool quiet = false;
  for (char c : line) {
    if (c == ' ' || c == '\t') continue;
    if (c == '@' && !quiet) {
      quiet = true;  // "@" with nothing after it is an empty line that is not echoed
      continue;
    }
    // The first other character decides: ":x" is a label, but "@:x" and "@@" return false.
    return c == ':' && !quiet;
  }
  return true;
}

}  // namespace talvero::shell
