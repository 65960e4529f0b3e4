#pragma once
// Reading a small file whole, such as a configuration or the clock offset: only a plain file is
// one, the open never waits (a pipe put in its place cannot hold the reader up), and no more than
// a limit is read, so that a file grown huge cannot fill the memory.
#include <cstddef>
#include <filesystem>
#include <string>

namespace talvero {

struct SmallFile {
  enum Kind { read, missing, cannotOpen, notAFile, tooLarge, readFailed } kind = cannotOpen;
  std::string text;  // read: the whole file; tooLarge: its first `limit` bytes and one more
  int error = 0;     // cannotOpen, readFailed: the errno
};
SmallFile readSmallFile(const std::filesystem::path& path, std::size_t limit);

}  // namespace talvero
