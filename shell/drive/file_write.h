#pragma once
// A file of the drive being written, all or nothing whatever ends it. A new file (">", COPY) is
// the atomic replace of the entry in the folder held open, so a failure or an interruption leaves
// the old file whole, and no temporary file behind. ">>" replaces the file with a copy of its old
// bytes (up to a last byte 26, which the new bytes go over as DOS appends) and the new bytes: an
// end of the shell at any moment, SIGKILL included, leaves the old file or the whole, and a write
// never reaches another name's file (a hard link). Only where the folder takes no new file is a
// file written on in place, put back to its old bytes when a write fails or it is given up.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/atomic_file.h"
#include "base/host_files.h"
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
  // A new file for the entry (which may exist: a plain file, then replaced); nullptr when it
  // cannot be made, `problem` saying why.
  // `sweptAlready`: the folder's abandoned temporary files are gone already (AtomicReplace).
  // `newFile`: how a file made where none was is put in place (one replaced is always synced).
  static std::unique_ptr<FileWrite> replacing(const Resolved& entry, WriteProblem& problem,
                                              bool sweptAlready = false,
                                              Durability newFile = Durability::kept);
  // The entry's file (made when there is none) written on from its end.
  static std::unique_ptr<FileWrite> appending(const Resolved& entry, WriteProblem& problem,
                                              bool sweptAlready = false);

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
  FileWrite(const HeldFolder& folder, Durability durability)
      : folder_(folder), replace_(host_, durability) {}
  // replacing(), with the errno of a replace that could not start.
  static std::unique_ptr<FileWrite> startReplace(const Resolved& entry, WriteProblem& problem,
                                                 int& error, bool sweptAlready,
                                                 Durability newFile = Durability::kept);
  int fd() const { return inPlace_ ? inPlace_.get() : replace_.fd(); }
  void giveUp();
  bool fail(int error, bool creating = false);

  HeldFolder folder_;  // held while the new file is put in it
  HostFiles host_;
  AtomicReplace replace_;  // a new file
  UniqueFd inPlace_;              // ">>": the old file, written on
  std::uint64_t offset_ = 0;      // where the next byte goes
  std::uint64_t oldLength_ = 0;   // in place: the length to go back to
  bool endMark_ = false;          // in place: the old last byte was 26
  bool done_ = false;
  WriteProblem problem_ = WriteProblem::none;
};

}  // namespace talvero::shell
