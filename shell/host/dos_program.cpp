#include "shell/host/dos_program.h"

#include <charconv>

namespace talvero::shell {

namespace {

// The variable RUN.BAT keeps the exit code in while it finds it.
constexpr std::string_view kLevelVariable = "TALVEROL";

bool nameable(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '"') return false;
  }
  return !text.empty();
}

bool commandLineText(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7f) return false;
  }
  return true;
}

// A batch file expands % signs: the arguments keep theirs as typed.
std::string keepPercents(std::string_view text) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

}  // namespace

std::optional<std::string> dosboxConfiguration(const std::filesystem::path& driveRoot,
                                               const std::filesystem::path& privateDrive,
                                               DosScreen screen) {
  const std::string root = driveRoot.string();
  const std::string own = privateDrive.string();
  if (!nameable(root) || !nameable(own)) return std::nullopt;
  std::string text;
  text += "[sdl]\n";
  text += screen == DosScreen::fullScreen ? "fullscreen=true\n" : "fullscreen=false\n";
  text += "[autoexec]\n";
  text += "@mount c \"" + root + "\" >nul\n";
  text += "@mount d \"" + own + "\" >nul\n";
  // From here on no drive can be mounted, by the program or by anything it starts.
  text += "@z:\\config -securemode >nul\n";
  text += "@call d:\\" + std::string(kDosRunBatch) + "\n";
  text += "@exit\n";
  return text;
}

std::optional<std::string> dosRunBatch(const DosProgram& program) {
  if (!commandLineText(program.arguments) || !nameable(program.program) ||
      !nameable(program.folder) || program.program.find_first_of("%") != std::string::npos ||
      program.folder.find('%') != std::string::npos)
    return std::nullopt;
  std::string text;
  const auto line = [&](std::string_view l) {
    text += l;
    text += "\r\n";
  };
  line("@ECHO OFF");
  line("CLS");
  line("C:");
  line("CD " + program.folder);
  line(program.program + keepPercents(program.arguments));
  // IF ERRORLEVEL n holds for every code from n up: the last one that holds is the code.
  for (int n = 0; n < 256; ++n)
    line("IF ERRORLEVEL " + std::to_string(n) + " SET " + std::string(kLevelVariable) + "=" +
         std::to_string(n));
  line("ECHO %" + std::string(kLevelVariable) + "%>D:\\" + std::string(kDosLevelFile));
  return text;
}

std::optional<int> dosExitLevel(std::string_view levelFile) {
  while (!levelFile.empty() && (levelFile.back() == '\n' || levelFile.back() == '\r' ||
                                levelFile.back() == ' '))
    levelFile.remove_suffix(1);
  int level = -1;
  const auto [end, error] =
      std::from_chars(levelFile.data(), levelFile.data() + levelFile.size(), level);
  if (error != std::errc() || end != levelFile.data() + levelFile.size() || level < 0 ||
      level > 255)
    return std::nullopt;
  return level;
}

}  // namespace talvero::shell
