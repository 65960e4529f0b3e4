#pragma once
// A file of the drive being written. A new file (">", COPY) goes to a temporary file beside the
// old one, which replaces it only when the whole new content is on the disk; a failure leaves the
// old file whole and removes the temporary file. ">>" writes in place from the old end (over a
// last byte 26, as DOS appends) and puts the file back to its old bytes when a write fails; a file
// with more than one hard link is copied first, so a write never reaches another name's file.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/drive/beneath_root.h"

namespace talvero::shell {

enum class WriteProblem { none, diskFull, writeFault, accessDenied, creationError };

// DOS's message for a problem ("Insufficient disk space"), with its line end.
std::string_view writeProblemText(WriteProblem problem);
// DOS's device error for one of the devices this drive has not ("PRN"), with its line end.
std::string deviceErrorText(std::string_view device, bool writing);
// The problem an errno stands for; `creating` when the file was being made.
WriteProblem writeProblemOf(int error, bool creating);

class FileWrite {
 public:
  // A new file for the entry (which may exist: a plain file, then replaced).
  static FileWrite replacing(const Resolved& entry, WriteProblem& problem);
  // The entry's file (made when there is none) written on from its end.
  static FileWrite appending(const Resolved& entry, WriteProblem& problem);

  FileWrite(FileWrite&& other) noexcept;
  FileWrite& operator=(FileWrite&&) = delete;
  FileWrite(const FileWrite&) = delete;
  FileWrite& operator=(const FileWrite&) = delete;
  // A file never finished is given up as after a failure.
  ~FileWrite();

  // False once a write failed (later writes then do nothing).
  bool write(std::string_view bytes);
  // Puts the file in place: flushed, closed, renamed; false (the old file as it was) after any
  // failure, problem() saying why.
  bool finish();
  WriteProblem problem() const { return problem_; }

 private:
  FileWrite() = default;
  void giveUp();
  bool fail(int error);

  HeldFolder folder_;
  std::string name_;
  std::string temporary_;  // empty when written in place
  UniqueFd fd_;
  std::uint64_t offset_ = 0;      // where the next byte goes
  std::uint64_t oldLength_ = 0;   // in place: the length to go back to
  bool endMark_ = false;          // in place: the old last byte was 26
  mode_t mode_ = 0;
  uid_t owner_ = 0;
  gid_t group_ = 0;
  bool keepOwner_ = false;
  bool done_ = false;
  WriteProblem problem_ = WriteProblem::none;
};

}  // namespace talvero::shell
