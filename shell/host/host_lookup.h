#pragma once
// Whether a line that names none of the shell's own commands, programs or batch files is a host
// command: its first word must be something /bin/sh can run. Anything else is answered with
// "Bad command or file name", as a command that is not found is; so the reminder line
// ".   (Enter MENU to return to Main Menu)" never reaches the host.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace talvero::shell {

// The first word of the line as /bin/sh splits it (up to a blank or one of ; & | < > ( ) `).
std::string hostWord(std::string_view line);

// True when the word is a path (holds "/"), a variable assignment, a word or built-in command of
// /bin/sh (but not ".", which would read a file as commands), or an executable file in one of the
// folders of `searchPath` (a PATH value; an empty entry is `folder`).
bool isHostCommand(std::string_view word, std::string_view searchPath,
                   const std::filesystem::path& folder);

// The first executable file named `name` in the folders of `searchPath` (a PATH value).
std::optional<std::filesystem::path> findExecutable(std::string_view name,
                                                    std::string_view searchPath);

// The start of the /bin/sh line that opens the host's editor, the file to be added after it:
// `visual`, else `editor` (each a command line of its own, such as "emacs -nw"; empty or null is
// not set), else nano, else vi found in the folders of `searchPath`, quoted. Empty when there is
// none.
std::string editorCommand(const char* visual, const char* editor, std::string_view searchPath);

// The text as one word of /bin/sh, in single quotes.
std::string shellQuoted(std::string_view text);

// True when `path` is a regular file that this process may execute.
bool isExecutableFile(const std::filesystem::path& path);

}  // namespace talvero::shell
