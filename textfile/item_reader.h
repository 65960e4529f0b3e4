#pragma once
// The bytes of a file being read, and the item rules by which numbers and texts are taken from
// them.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "textfile/text_files.h"

namespace talvero {

// The host reported an error while bytes were read.
struct ReadFault {
  int error;
};

class ByteStream {
 public:
  // Fills the buffer: the number of bytes, 0 at the physical end, -1 with errno set on an error.
  using Fill = std::function<ssize_t(unsigned char* buffer, std::size_t size)>;
  static constexpr int kEnd = -1;

  explicit ByteStream(Fill fill) : fill_(std::move(fill)), buffer_(4096) {}

  // The next byte, or kEnd at the physical end or at the first byte 26; nothing after that is
  // ever read. Throws ReadFault.
  int peek();
  void take() { ++position_; }

 private:
  Fill fill_;
  std::vector<unsigned char> buffer_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool ended_ = false;
};

struct ItemOutcome {
  int failure = 0;  // 0, or the failure number (62 past the end, 6 overflow)
  Item value;
};

// One item by the item rules, with what follows it taken away. Throws ReadFault.
ItemOutcome readItem(ByteStream& bytes, ItemKind kind);

// One whole line without its line end (CR LF, or a lone CR or LF); NUL bytes are dropped.
// nullopt at the end of the file. Throws ReadFault.
std::optional<std::string> readLine(ByteStream& bytes);

}  // namespace talvero
