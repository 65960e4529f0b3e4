#pragma once
// A DOS program of the drive (a .COM or .EXE file) runs in DOSBox, the PC emulator: the drive's
// root is its C:, the current DOS folder its current folder, and a private second drive D: holds
// the batch file that starts the program and then leaves the program's exit code in a file there,
// since DOSBox itself ends with status 0 whatever the program did. The configuration is written for
// the run (DOSBox reads no configuration of the user's where it is given one) and switches DOSBox
// to its secure mode before the program starts, so that nothing inside can mount a host folder;
// DOSBox ends when the batch file ends, also after a program stopped by Ctrl+Break.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace talvero::shell {

struct DosProgram {
  std::filesystem::path driveRoot;  // the host folder that is C:
  std::string folder;               // the current folder below the root: "\" or "\GAMES"
  std::string program;              // the program's DOS path: "C:\GAMES\GAME.COM"
  std::string arguments;            // the text after the program's name, as typed
};

// How DOSBox shows the program: its window, or the whole screen.
enum class DosScreen { window, fullScreen };

// The private drive's files.
inline constexpr std::string_view kDosRunBatch = "RUN.BAT";
inline constexpr std::string_view kDosLevelFile = "LEVEL.TXT";
inline constexpr std::string_view kDosConfiguration = "dosbox.conf";

// The configuration of one run, with `privateDrive` as D:; nullopt when a folder cannot be named
// in it (a control character or a quote in its path).
std::optional<std::string> dosboxConfiguration(const std::filesystem::path& driveRoot,
                                               const std::filesystem::path& privateDrive,
                                               DosScreen screen);

// The bytes of RUN.BAT (code page 437, CR LF): the program started in its folder with its
// arguments, then its exit code written to D:\LEVEL.TXT. nullopt when the arguments hold a
// character no DOS command line can (a control character), or a name cannot be named.
std::optional<std::string> dosRunBatch(const DosProgram& program);

// The exit code that RUN.BAT left, nullopt when it left none (DOSBox ended before the program).
std::optional<int> dosExitLevel(std::string_view levelFile);

}  // namespace talvero::shell
