#pragma once
// The atomic replace, the one way any program writes a file it keeps: the new content goes to a
// temporary file in the target's folder, which takes the old file's permissions and owner (as far
// as the host allows), is synced to the disk, closed (the close checked) and renamed over the
// target; then the folder is synced. A replace cut short at any step leaves the old file whole and
// no temporary file behind. The temporary file is named after the writing process
// (.talvero-<pid>-<n>.tmp), so that one left behind by a writer that is gone can be told from any
// other and removed by the next replace in that folder. A program ended by a signal removes its
// own unfinished ones on the way out (removeUnfinishedTemporaries); after SIGKILL the next
// replace in the folder does.
//
// A file that no power loss needs to keep is replaced without the syncs (Durability::thisRun):
// still a rename of a complete file, so a reader finds the old content or the new, never part.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "base/host_files.h"
#include "base/unique_fd.h"

namespace talvero {

// What a replace owes to a power loss.
enum class Durability {
  kept,     // synced: after a crash the old file or the new one, whole
  thisRun,  // not synced: after a crash the old, the new or an empty file, for a file that the
            // next start of its program rewrites before anything reads it
};

class AtomicReplace {
 public:
  explicit AtomicReplace(HostFiles& host, Durability durability = Durability::kept)
      : host_(host), durability_(durability) {}
  ~AtomicReplace() { abandon(); }
  AtomicReplace(const AtomicReplace&) = delete;
  AtomicReplace& operator=(const AtomicReplace&) = delete;

  // Starts replacing `target`, or making it when it is not there (through a link to a file, the
  // file linked to is replaced and the link stays): 0, or the errno of making the temporary file.
  int begin(const std::string& target);
  // Starts replacing the entry `name` of the folder held open as `folder` (which stays open until
  // the replace is over), whose status is `old`, or making it (`old` nullptr). The entry itself is
  // replaced, a link as any other. `sweptAlready`: the caller removed the folder's abandoned
  // temporary files already (a command writing many files into one folder does it once).
  int begin(int folder, const std::string& name, const struct stat* old, bool sweptAlready = false);
  // The new file, for the content.
  int fd() const { return fd_.get(); }
  // The file replaced (after links): the path, or the name in the folder.
  const std::string& target() const { return target_; }
  bool active() const { return !temporary_.empty(); }

  // Puts the new file in the target's place: 0, or the errno of the step that failed, after which
  // the temporary file is gone and the target as it was. The last step, the sync of the folder,
  // comes after the new file has its place: its failure leaves the new file there, with no
  // promise that it outlasts a crash.
  int commit();
  // As commit(), but the new file only takes a name that no entry holds (EEXIST when one has
  // appeared meanwhile): a file made whole or not at all, never over another.
  int commitAsNew();
  // After a failed commit: the content was on the disk, and putting it in place failed.
  bool placingFailed() const { return placingFailed_; }
  // Gives up: the temporary file goes, the target stays as it was.
  void abandon();

 private:
  HostFiles& host_;
  Durability durability_;
  UniqueFd ownFolder_;  // the target's folder, for a replace by path
  int folder_ = -1;
  UniqueFd fd_;
  std::string target_;
  std::string name_;
  std::string temporary_;
  bool placingFailed_ = false;

  int place(bool overOld);
  int slot_ = -1;  // where removeUnfinishedTemporaries finds the temporary file
  int swapIntoPlace();
};

// Removes the temporary files in the folder held open as `folder` that replaces never finished:
// plain files of ours by name and owner whose writer is gone (never those of a live process).
// Best effort, without failures.
void removeAbandonedTemporaries(int folder);

// Removes this process's temporary files of replaces not finished yet. Async-signal-safe: for a
// program's way out by a signal.
void removeUnfinishedTemporaries();

// Replaces the file at `target` with `bytes` (a small file, such as the clock offset): 0 or the
// errno of the step that failed.
int replaceFile(const std::filesystem::path& target, std::string_view bytes);

}  // namespace talvero
