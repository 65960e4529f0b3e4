#pragma once
// What a login session trusts, as the secure shell's server trusts a user's keys: a folder or file
// it takes its drive or the administrator's menu from, and every folder on the way to it, belong
// to root or to the session's user, and nobody else may write them (a folder of root's that holds
// others' entries only as their own, as /tmp does with its sticky bit, may lie on the way). The
// path is checked as its links resolve.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace talvero::shell {

// A text from a file or the system as it may reach the terminal: printable ASCII, "?" for the rest.
std::string shownText(std::string_view text);
std::string shownPath(const std::filesystem::path& path);

// An empty text when the path (what of it is there) can be trusted for the user `owner`, else why
// not ("/srv/menu belongs to another user", "/srv/menu can be written by others").
std::string untrustedPath(const std::filesystem::path& path, uid_t owner);
// The same for a file of a trusted folder: a plain file, root's or the user's, nobody else's to
// write.
std::string untrustedFile(const std::filesystem::path& file, uid_t owner);

}  // namespace talvero::shell
