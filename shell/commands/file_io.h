#pragma once
// A command's output into a file of the drive and its input from one, both streamed: memory
// stays bounded however large the file.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/drive/beneath_root.h"
#include "shell/drive/file_write.h"
#include "shell/host/shell_io.h"

namespace talvero::shell {

// The writer is finished when the output is: the file is in place only then.
class FileOutput : public Output {
 public:
  explicit FileOutput(std::unique_ptr<FileWrite> file) : file_(std::move(file)) {}
  void write(std::string_view bytes) override { file_->write(bytes); }
  std::string_view end() override {
    file_->finish();
    return writeProblemText(file_->problem());
  }
  void giveUp() override { file_.reset(); }

 private:
  std::unique_ptr<FileWrite> file_;
};

// What one command of a pipeline gives the next, in a file of no name (DosDrive::pipeFile).
class PipeOutput : public Output {
 public:
  explicit PipeOutput(UniqueFd fd) : fd_(std::move(fd)) {}
  void write(std::string_view bytes) override;
  std::string_view end() override;
  // The file from its start, for the next command.
  UniqueFd take();

 private:
  UniqueFd fd_;
  bool failed_ = false;
};

// Lines longer than kLongestInputLine come as several lines.
inline constexpr std::size_t kLongestInputLine = 65536;

class FileInput : public Input {
 public:
  explicit FileInput(UniqueFd fd) : fd_(std::move(fd)) {}
  std::optional<std::string> readLine() override;
  std::optional<char> readKey() override;

 private:
  bool fill();
  UniqueFd fd_;
  std::string buffer_;
  std::size_t at_ = 0;
  bool end_ = false;
};

// Reads `fd` to its end in pieces, each handed to `take`: Read::done at the end, Read::stopped
// when `take` said false, Read::failed when a read failed.
enum class Read { done, stopped, failed };
Read readPieces(const UniqueFd& fd, const std::function<bool(std::string_view)>& take);

}  // namespace talvero::shell
