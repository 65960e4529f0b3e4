#pragma once
// A login session that refuses the setup program marks its shell: the shell holds a descriptor of
// a memory file named kSetupRefusedMark (closed on exec, so no program gets it, and no other
// process can close it), and every program of the session stays the shell's descendant however
// it was started (the shell is the reaper of the orphans its session leaves). The setup program
// looks for the mark among its ancestors' descriptors, so that no way of starting it (its path, a
// command line of its own, an emptied environment) gets round the refusal.
#include <string_view>

namespace talvero {

inline constexpr std::string_view kSetupRefusedMark = "talvero-nosetup";
inline constexpr std::string_view kSetupRefusedText =
    "The setup program is not available in this session";

// Marks this process for as long as it runs; false when no mark could be made.
bool markSetupRefused();
// Whether an ancestor of this process carries the mark.
bool setupRefusedHere();

}  // namespace talvero
