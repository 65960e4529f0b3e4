// talvero-cyclefloor: the floor of the menu cycle, a menu program reduced to its host calls. It
// empties PROCESSI.BAT, draws a screen of the menu's size with its prompt and frame corner, takes
// one key on a raw terminal, puts the terminal back and writes the selection's commands (those of
// the measuring menu: X ends the shell, any other key cycles) into a temporary file renamed over
// PROCESSI.BAT: where the folder holds a file FLOORSYN, the file and the folder are synced as a
// file that must survive a power loss is, else nothing is synced. bench/measure_cycle.sh runs it
// in the menu program's place.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

bool writeAll(int fd, const std::string& bytes) {
  return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

}  // namespace

int main() {
  const bool sync = ::access("FLOORSYN", F_OK) == 0;
  const int emptied = ::open("PROCESSI.BAT", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (emptied < 0 || !writeAll(emptied, "\x1a") || ::close(emptied) != 0) return 1;

  termios old {};
  if (::tcgetattr(0, &old) != 0) return 1;
  termios raw = old;
  ::cfmakeraw(&raw);
  if (::tcsetattr(0, TCSANOW, &raw) != 0) return 1;
  std::string screen = "\x1b[?25l\x1b[0;1;37;44m\x1b[H\x1b[2J\xe2\x95\x94";
  for (int row = 2; row <= 24; ++row) screen += "\x1b[" + std::to_string(row) + ";1H\xe2\x95\x91 C - Cycle";
  screen += "\x1b[25;1HPlease enter your selection: \xe2\x95\x9d\x1b[25;31H\x1b[?25h";
  char key = 0;
  const bool shown = writeAll(1, screen) && ::read(0, &key, 1) == 1;
  ::tcsetattr(0, TCSANOW, &old);
  if (!shown || !writeAll(1, "\x1b[0m\x1b[H\x1b[2J")) return 1;

  const int fd = ::open(".PROCESSI.tmp", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const char* commands = key == 'x' || key == 'X' ? "EXIT\r\n\x1a" : "REM first line\r\nMENU\r\n\x1a";
  if (fd < 0 || !writeAll(fd, commands) || (sync && ::fsync(fd) != 0) ||
      ::close(fd) != 0 || ::rename(".PROCESSI.tmp", "PROCESSI.BAT") != 0)
    return 1;
  if (sync) {
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::fsync(folder) != 0) return 1;
    ::close(folder);
  }
  return 0;
}
