/*
 * Batch file lines are fetched by byte position, either from a file on disk or from text already
 * in memory, and labels are searched for in the same way. Both sources feed one line reader
 * through a fill function, so they share the same rules for line ends, byte 26 and overlong lines.
 * A caller starts at 0 and passes each result's `next` back in. The path versions open the file
 * anew on each call, so no descriptor or buffer outlives a call.
 */
#include "shell/drive/batch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "base/small_file.h"
#include "base/unique_fd.h"
#include "shell/language/command_line.h"
#include "shell/language/dos_name.h"

namespace talvero::shell {

namespace {

// Lines by the batch file rules from bytes that `fill` gives from a position on.
class LineReader {
 public:
  // Puts up to `size` bytes from `position` into `buffer`: how many, 0 at the end.
  using Fill = std::function<ssize_t(char* buffer, std::size_t size, std::uint64_t position)>;
  explicit LineReader(Fill fill) : fill_(std::move(fill)) {}

  // The line from `position` on; `end` at byte 26 or the physical end.
  BatchRead lineAt(std::uint64_t position) {
    // Reading on from the last line reuses the buffered block, which spares a label search one
    // read per line. A position just past the block also fits: the loop then refills from there.
    if (position >= start_ && position <= start_ + filled_) {
      used_ = static_cast<std::size_t>(position - start_);
    } else {
      start_ = position;
      filled_ = 0;
      used_ = 0;
    }
    BatchRead read;
    read.kind = BatchRead::end;
    bool any = false;
    for (;;) {
      if (used_ == filled_) {
        // Moving `start_` on before the refill keeps `start_ + used_` the true position. A line
        // from 4090 with its LF at 4100 ends with `start_` 4096 and `used_` 5, so `next` is 4101.
        start_ += filled_;
        filled_ = 0;
        used_ = 0;
        const ssize_t n = fill_(buffer_, sizeof buffer_, start_);
        if (n <= 0) break;
        filled_ = static_cast<std::size_t>(n);
      }
      const char c = buffer_[used_];
      // Byte 26 is not consumed, so text before it still counts as a line and the next read stops
      // here again with `end`.
      if (c == '\x1a') break;
      ++used_;
      any = true;
      if (c == '\n') break;
      // Bytes past the limit are dropped but still consumed; otherwise the tail of a long line
      // would run as a command of its own.
      if (c != '\0' && read.text.size() < kLongestLine) read.text += c;
    }
    if (!any) return {BatchRead::end, {}, position};
    if (!read.text.empty() && read.text.back() == '\r') read.text.pop_back();
    read.kind = BatchRead::line;
    read.next = start_ + used_;
    return read;
  }

 private:
  Fill fill_;
  char buffer_[4096];
  std::uint64_t start_ = 0;  // the position of buffer_[0]
  std::size_t filled_ = 0;
  std::size_t used_ = 0;
};

class OpenFile {
 public:
  // Only a plain file is a batch file: opened without waiting (a FIFO put in its place cannot
  // hold the shell), anything else is missing.
  explicit OpenFile(const std::filesystem::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    fd_ = std::move(fd);
  }
  bool ok() const { return static_cast<bool>(fd_); }
  BatchRead lineAt(std::uint64_t position) { return lines_.lineAt(position); }

 private:
  UniqueFd fd_;
  // The lambda holds `this`, so an OpenFile must stay where it was constructed.
  LineReader lines_{[this](char* buffer, std::size_t size, std::uint64_t at) {
    ssize_t n;
    do {
      n = ::pread(fd_.get(), buffer, size, static_cast<off_t>(at));
    } while (n < 0 && errno == EINTR);
    return n;
  }};
};

// The reader keeps only a view, so the text must outlive it.
LineReader textLines(std::string_view text) {
  return LineReader([text](char* buffer, std::size_t size, std::uint64_t at) -> ssize_t {
    if (at >= text.size()) return 0;
    const std::string_view rest = text.substr(static_cast<std::size_t>(at), size);
    std::memcpy(buffer, rest.data(), rest.size());
    return static_cast<ssize_t>(rest.size());
  });
}

// With the text "A\n:X\nB", label X gives 5, the start of the line after the label.
template <class Lines>
std::optional<std::uint64_t> labelIn(Lines& lines, std::string_view label) {
  const std::string wanted = labelKey(label);
  std::uint64_t position = 0;
  for (;;) {
    const BatchRead read = lines.lineAt(position);
    if (read.kind != BatchRead::line) return std::nullopt;
    position = read.next;
    const auto found = labelOf(read.text);
    if (found && labelKey(*found) == wanted) return position;
  }
}

}  // namespace

BatchRead readBatchLine(const std::filesystem::path& path, std::uint64_t position) {
  OpenFile file(path);
  if (!file.ok()) return {BatchRead::missing, {}, position};
  return file.lineAt(position);
}

BatchRead readBatchLine(std::string_view text, std::uint64_t position) {
  return textLines(text).lineAt(position);
}

std::optional<std::string> readWholeBatch(const std::filesystem::path& path, std::size_t limit) {
  const SmallFile file = readSmallFile(path, limit);
  if (file.kind != SmallFile::read) return std::nullopt;
  return file.text;
}

std::optional<std::uint64_t> findLabel(const std::filesystem::path& path, std::string_view label) {
  OpenFile file(path);
  if (!file.ok()) return std::nullopt;
  return labelIn(file, label);
}

std::optional<std::uint64_t> findLabel(std::string_view text, std::string_view label) {
  LineReader lines = textLines(text);
  return labelIn(lines, label);
}

}  // namespace talvero::shell
