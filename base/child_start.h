#pragma once
// Starting a child process, the one way every program here does it. Everything the child needs is
// made before the child exists. The child is made with vfork: it borrows the parent's memory,
// which is not copied, until its exec, so it makes async-signal-safe calls only and changes no
// memory of the parent's but the report of a failed step. Every signal is held from before the
// vfork until the exec, and every signal the parent handles goes back to its default first, so
// that no handler of the parent's runs in the child. In this order the child sets its process
// group or session (and the terminal it takes), its signal dispositions, its folder, its
// descriptors, its signal mask, and execs. A step that fails there, the exec among them, is
// reported to the parent, which reaps the child: the caller learns why the program did not start
// instead of a made-up exit status.
#include <signal.h>
#include <sys/types.h>

#include <optional>
#include <vector>

namespace talvero {

struct ChildStart {
  const char* file = nullptr;  // the program: a path, or a name looked for on PATH (searchPath)
  bool searchPath = false;
  char* const* argv = nullptr;
  char* const* environment = nullptr;  // nullptr: this process's
  const char* folder = nullptr;        // nullptr: this process's current folder

  enum class Group {
    same,     // the parent's process group
    own,      // a group of its own, which takes the foreground of `terminal` when that is >= 0
    session,  // a session of its own, whose controlling terminal `terminal` is (and 0, 1, 2)
  } group = Group::same;
  int terminal = -1;

  // Descriptors the child gets: `target` becomes a copy of `source`, or of `path` opened with
  // `flags`. Every other descriptor the parent opened with O_CLOEXEC stays out.
  struct Descriptor {
    int target = -1;
    int source = -1;
    const char* path = nullptr;
    int flags = 0;
  };
  std::vector<Descriptor> descriptors;

  // The signal mask the child starts with (nullptr: nothing blocked); the signals that go back to
  // their default handling, and those that do unless they were ignored already (what the parent's
  // own parent ignored stays ignored for its children too).
  const sigset_t* mask = nullptr;
  std::vector<int> defaults;
  std::vector<int> defaultsUnlessIgnored;
};

struct ChildStarted {
  pid_t pid = -1;  // > 0: the child runs the program
  enum Step { none, process, setup, folder, exec } failed = none;
  int error = 0;   // errno of the failed step
};
ChildStarted startChild(const ChildStart& start);

// Ignores `signal` in this process alone: every child starts with it as this process found it.
void ignoreInThisProcess(int signal);

// For a forked child that goes on without an exec (a watcher that outlives its session): its
// standard descriptors become /dev/null and every other descriptor but `keep` is closed, so that
// it holds no terminal and no file of its parent open. Async-signal-safe.
void keepOnlyDescriptor(int keep);

// Waits for the child's end (a signal that interrupts the wait does not end it): its status as
// waitpid gives it, or nullopt when the child is no child of this process.
std::optional<int> waitForChild(pid_t pid);

}  // namespace talvero
