#pragma once
// The environment of a login session. A login started without LANG takes the system's locale from
// /etc/default/locale, as a login through PAM does. A locked session's programs get an environment
// built from a short list and never what PAM or the user's files added (LD_PRELOAD, MANPAGER,
// PAGER, EDITOR, LESSOPEN and the like): the terminal's type and colours, the locale, the user's
// name and home from the password database, the runtime folder, a fixed PATH, and the session's
// own variables, which the session sets afterwards.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talvero::shell {

inline constexpr const char* kSystemLocale = "/etc/default/locale";
// The PATH of a locked session's programs.
inline constexpr const char* kSessionPath = "/usr/local/bin:/usr/bin:/bin";

// The locale variables (LANG, LANGUAGE, LC_*) of a file of lines NAME=VALUE (a value may be in
// double or single quotes; blank lines, lines beginning with # and anything else are left out).
std::vector<std::pair<std::string, std::string>> localeSettings(std::string_view text);

// Without LANG in the environment, sets the locale variables of `file` that are not set.
void takeSystemLocale(const char* file = kSystemLocale);

// Whether a variable of the environment passes into a locked session.
bool passesIntoLockedSession(std::string_view name);

// Whether the environment holds a variable of the dynamic loader (LD_PRELOAD, LD_LIBRARY_PATH and
// every other LD_*), which has changed how this very program was loaded.
bool hasLoaderVariables();

// Starts this program again, as it was started (its command line from /proc), with the
// environment it has now; returns only when that cannot be done.
void startAgain();

// Replaces the environment with the locked session's: the variables that pass, HOME, USER and
// LOGNAME from the password database (for the user `home`, `user` name), and PATH.
void cleanSessionEnvironment(const std::string& home, const std::string& user);

}  // namespace talvero::shell
