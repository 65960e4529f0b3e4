#pragma once
// A login session leaves nothing behind. Its shell is the reaper of every process the session
// starts (an orphan, or a daemon that forks away into a session of its own, comes back to it
// rather than to init), and its end ends every descendant wherever it went: SIGHUP and SIGTERM
// (with SIGCONT, so a stopped one takes them), SIGKILL for what is left after a short grace,
// until none is left. The end is async-signal-safe, so that the hang-up handler uses it too.
#include <sys/types.h>

#include <filesystem>

namespace talvero::shell {

// Makes this process the reaper of its descendants' orphans (PR_SET_CHILD_SUBREAPER).
void becomeSessionReaper();
bool isSessionReaper();

// Ends and reaps every descendant of this process, first by `signal` and SIGTERM; returns when
// none is left but those it may not signal (another user's).
void endDescendants(int signal);

// Whether a process of the group is stopped: a program that stops itself after its group was let
// go on (a pager stopping late, after its own SIGTSTP handler) is seen only so, since it is not the
// shell's child.
bool groupHasStopped(pid_t group);

// Starts a watcher outside the session (no descendant of this process, in a session of its own,
// deaf to hang-ups) that removes `folder` and everything in it once this process has ended,
// however it ended, even by SIGKILL. Call it before becomeSessionReaper. False when no watcher
// could be started.
bool removeWhenGone(const std::filesystem::path& folder);

}  // namespace talvero::shell
