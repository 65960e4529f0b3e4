#include "textfile/item_reader.h"

#include <cerrno>

#include "console/failure.h"

namespace talvero {

namespace {

constexpr std::size_t kLongestItem = 255;
constexpr int kNul = 0;
constexpr int kLineFeed = 10;
constexpr int kReturn = 13;
constexpr int kEndOfFile = 26;
constexpr int kBlank = 32;
constexpr int kQuote = 34;
constexpr int kComma = 44;

// Everything after the opening quote up to the closing one, which is taken away.
std::string readQuoted(ByteStream& bytes) {
  std::string text;
  bytes.take();
  for (int c = bytes.peek(); c != ByteStream::kEnd; c = bytes.peek()) {
    if (c == kQuote) {
      bytes.take();
      break;
    }
    if (c != kNul) {
      if (text.size() == kLongestItem) break;
      text += static_cast<char>(c);
    }
    bytes.take();
  }
  return text;
}

// A run up to the next comma or carriage return (or, for a number, also the next blank). Line
// feeds are dropped, and so is a carriage return right after them, which then ends nothing.
std::string readRun(ByteStream& bytes, bool endsAtBlank) {
  std::string text;
  bool afterLineFeed = false;
  for (int c = bytes.peek(); c != ByteStream::kEnd; c = bytes.peek()) {
    if (c == kNul) {
      bytes.take();
      continue;
    }
    if (c == kLineFeed || (c == kReturn && afterLineFeed)) {
      afterLineFeed = c == kLineFeed;
      bytes.take();
      continue;
    }
    if (c == kComma || c == kReturn || (endsAtBlank && c == kBlank)) break;
    if (text.size() == kLongestItem) break;
    text += static_cast<char>(c);
    afterLineFeed = false;
    bytes.take();
  }
  return text;
}

std::string trimUnquoted(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// After an item: blanks, then one comma, or one carriage return with the line feed after it.
void takeSeparator(ByteStream& bytes) {
  while (bytes.peek() == kBlank) bytes.take();
  const int c = bytes.peek();
  if (c == kComma) {
    bytes.take();
  } else if (c == kReturn) {
    bytes.take();
    if (bytes.peek() == kLineFeed) bytes.take();
  }
}

}  // namespace

int ByteStream::peek() {
  if (ended_) return kEnd;
  if (position_ == length_) {
    const ssize_t n = fill_(buffer_.data(), buffer_.size());
    if (n < 0) throw ReadFault{errno};
    if (n == 0) {
      ended_ = true;
      return kEnd;
    }
    position_ = 0;
    length_ = static_cast<std::size_t>(n);
  }
  if (buffer_[position_] == kEndOfFile) {
    ended_ = true;
    return kEnd;
  }
  return buffer_[position_];
}

ItemOutcome readItem(ByteStream& bytes, ItemKind kind) {
  while (bytes.peek() == kBlank) bytes.take();
  if (bytes.peek() == ByteStream::kEnd) return {kInputPastEnd, {}};
  // A NUL still begins the item (so it is no read past the end) but is no part of it.
  while (bytes.peek() == kNul) bytes.take();

  if (kind == ItemKind::text) {
    std::string text =
        bytes.peek() == kQuote ? readQuoted(bytes) : trimUnquoted(readRun(bytes, false));
    takeSeparator(bytes);
    return {0, std::move(text)};
  }
  const std::string text = readRun(bytes, true);
  takeSeparator(bytes);
  const std::optional<std::int16_t> number = readNumberRule(text);
  if (!number) return {kOverflow, {}};
  return {0, *number};
}

std::optional<std::string> readLine(ByteStream& bytes) {
  if (bytes.peek() == ByteStream::kEnd) return std::nullopt;
  std::string line;
  for (int c = bytes.peek(); c != ByteStream::kEnd; c = bytes.peek()) {
    bytes.take();
    if (c == kLineFeed) break;
    if (c == kReturn) {
      if (bytes.peek() == kLineFeed) bytes.take();
      break;
    }
    if (c != kNul) line += static_cast<char>(c);
  }
  return line;
}

}  // namespace talvero
