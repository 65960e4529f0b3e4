/*
 * Streams bytes between file descriptors and commands, retrying reads and writes that a signal
 * broke off. PipeOutput fills a file that take() then rewinds and hands on, while its failure flag
 * stays behind for end(). FileInput serves lines and keys from one shared buffer, so the two kinds
 * of read can be mixed without losing bytes.
 */
#include "shell/commands/file_io.h"

#include <unistd.h>

#include <cerrno>

#include "shell/language/dos_messages.h"

namespace talvero::shell {

namespace {

constexpr std::size_t kPiece = 65536;

}  // namespace

Read readPieces(const UniqueFd& fd, const std::function<bool(std::string_view)>& take) {
  char buffer[kPiece];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Read::failed;
    if (n == 0) return Read::done;
    if (!take(std::string_view(buffer, static_cast<std::size_t>(n)))) return Read::stopped;
  }
}

void PipeOutput::write(std::string_view bytes) {
  while (!failed_ && !bytes.empty()) {
    const ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a failure too, or the loop could go on without end.
    if (n <= 0) {
      failed_ = true;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string_view PipeOutput::end() { return failed_ ? dos_message::kPipeError : std::string_view(); }

UniqueFd PipeOutput::take() {
  ::lseek(fd_.get(), 0, SEEK_SET);
  return std::move(fd_);
}

bool FileInput::fill() {
  if (end_) return false;
  // Dropping the bytes already read keeps the buffer from growing with the file.
  if (at_ > 0) {
    buffer_.erase(0, at_);
    at_ = 0;
  }
  char piece[kPiece];
  for (;;) {
    const ssize_t n = ::read(fd_.get(), piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      end_ = true;
      return false;
    }
    buffer_.append(piece, static_cast<std::size_t>(n));
    return true;
  }
}

std::optional<std::string> FileInput::readLine() {
  for (;;) {
    const auto end = buffer_.find('\n', at_);
    const std::size_t available = buffer_.size() - at_;
    std::size_t length = 0;
    std::size_t skip = 0;
    if (end != std::string::npos && end - at_ <= kLongestInputLine) {
      length = end - at_;
      skip = 1;
    } else if (available >= kLongestInputLine) {
      // No line feed is skipped after a cut: 70000 bytes without one come as 65536 and then 4464.
      length = kLongestInputLine;
    } else if (fill()) {
      // fill() may have moved the bytes, so the search starts over from at_.
      continue;
    } else if (available == 0) {
      return std::nullopt;
    } else {
      length = available;
    }
    std::string line = buffer_.substr(at_, length);
    at_ += length + skip;
    if (skip == 1 && !line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
}

std::optional<char> FileInput::readKey() {
  if (at_ >= buffer_.size() && !fill()) return std::nullopt;
  if (at_ >= buffer_.size()) return std::nullopt;
  return buffer_[at_++];
}

}  // namespace talvero::shell
