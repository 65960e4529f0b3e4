#include "shell/drive/batch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/unique_fd.h"
#include "shell/language/dos_name.h"

namespace talvero::shell {

namespace {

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

  // The line from `position` on; `end` at byte 26 or the physical end.
  BatchRead lineAt(std::uint64_t position) {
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
        start_ += filled_;
        filled_ = 0;
        used_ = 0;
        ssize_t n;
        do {
          n = ::pread(fd_.get(), buffer_, sizeof buffer_, static_cast<off_t>(start_));
        } while (n < 0 && errno == EINTR);
        if (n <= 0) break;
        filled_ = static_cast<std::size_t>(n);
      }
      const char c = buffer_[used_];
      if (c == '\x1a') break;
      ++used_;
      any = true;
      if (c == '\n') break;
      if (c != '\0' && read.text.size() < kLongestLine) read.text += c;
    }
    if (!any) return {BatchRead::end, {}, position};
    if (!read.text.empty() && read.text.back() == '\r') read.text.pop_back();
    read.kind = BatchRead::line;
    read.next = start_ + used_;
    return read;
  }

 private:
  UniqueFd fd_;
  char buffer_[4096];
  std::uint64_t start_ = 0;  // the file position of buffer_[0]
  std::size_t filled_ = 0;
  std::size_t used_ = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

BatchRead readBatchLine(const std::filesystem::path& path, std::uint64_t position) {
  OpenFile file(path);
  if (!file.ok()) return {BatchRead::missing, {}, position};
  return file.lineAt(position);
}

std::optional<std::uint64_t> findLabel(const std::filesystem::path& path, std::string_view label) {
  OpenFile file(path);
  if (!file.ok()) return std::nullopt;
  const std::string wanted = labelKey(label);
  std::uint64_t position = 0;
  for (;;) {
    const BatchRead read = file.lineAt(position);
    if (read.kind != BatchRead::line) return std::nullopt;
    position = read.next;
    const auto found = labelOf(read.text);
    if (found && labelKey(*found) == wanted) return position;
  }
}

std::string labelKey(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (isBlank(text[i]) || text[i] == ':')) ++i;
  std::size_t end = i;
  while (end < text.size() && !isBlank(text[end]) && text[end] != '=' && text[end] != ',' &&
         text[end] != ';') {
    ++end;
  }
  return upperAscii(text.substr(i, std::min<std::size_t>(end - i, 8)));
}

std::optional<std::string_view> labelOf(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i >= line.size() || line[i] != ':') return std::nullopt;
  return line.substr(i + 1);
}

bool runsNothing(std::string_view line) {
  bool quiet = false;
  for (char c : line) {
    if (isBlank(c)) continue;
    if (c == '@' && !quiet) {
      quiet = true;  // "@" with nothing after it is an empty line that is not echoed
      continue;
    }
    return c == ':' && !quiet;
  }
  return true;
}

}  // namespace talvero::shell
