#include "base/setup_refusal.h"

#include <dirent.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "base/small_file.h"

namespace talvero {

namespace {

// The parent of a process by its /proc record: after the name in parentheses (which may hold any
// character, so the last ')' counts) come the state and the parent. 0 when it cannot be read.
pid_t parentOf(pid_t pid) {
  const SmallFile stat = readSmallFile("/proc/" + std::to_string(pid) + "/stat", 4096);
  if (stat.kind != SmallFile::read) return 0;
  const std::size_t close = stat.text.rfind(')');
  if (close == std::string::npos || close + 4 >= stat.text.size()) return 0;
  pid_t parent = 0;
  for (std::size_t at = close + 4; at < stat.text.size() && stat.text[at] >= '0' &&
                                   stat.text[at] <= '9';
       ++at) {
    parent = parent * 10 + (stat.text[at] - '0');
  }
  return parent;
}

// Whether one of the process's descriptors is the mark (what its link in /proc names).
bool holdsMark(pid_t pid) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* entries = ::opendir(folder.c_str());
  if (entries == nullptr) return false;  // another user's: not the session's shell
  const std::string wanted = "/memfd:" + std::string(kSetupRefusedMark) + " (deleted)";
  bool found = false;
  while (const dirent* entry = ::readdir(entries)) {
    if (entry->d_name[0] == '.') continue;
    char target[128];
    const std::string link = folder + "/" + entry->d_name;
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    if (n > 0 && std::string_view(target, static_cast<std::size_t>(n)) == wanted) {
      found = true;
      break;
    }
  }
  ::closedir(entries);
  return found;
}

}  // namespace

bool markSetupRefused() {
  // Kept open until the process ends.
  const std::string name(kSetupRefusedMark);
  return ::memfd_create(name.c_str(), MFD_CLOEXEC) >= 0;
}

bool setupRefusedHere() {
  // A chain of parents ends at the first process (1) or at one outside this process's view (0).
  pid_t pid = ::getppid();
  for (int depth = 0; pid > 1 && depth < 4096; ++depth) {
    if (holdsMark(pid)) return true;
    pid = parentOf(pid);
  }
  return false;
}

}  // namespace talvero
