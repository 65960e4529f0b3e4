// talvero-typetime: how long a terminal takes to show a command's output, from the terminal's own
// side. Runs the command on its terminal, then asks the terminal where its cursor is: the answer
// comes once the terminal has read and taken everything written before the question, so the time
// from the command's start to the answer is the terminal's time for the whole output. Writes the
// milliseconds into RESULT-FILE.
//
//   talvero-typetime RESULT-FILE -- COMMAND ARGS...
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
    std::fprintf(stderr, "usage: %s RESULT-FILE -- COMMAND ARGS...\n", argv[0]);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::execvp(argv[3], argv + 3);
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return 1;
  termios old {};
  ::tcgetattr(0, &old);
  termios raw = old;
  ::cfmakeraw(&raw);
  ::tcsetattr(0, TCSANOW, &raw);
  if (::write(1, "\x1b[6n", 4) != 4) return 1;
  char c = 0;
  while (c != 'R') {
    if (::read(0, &c, 1) != 1) return 1;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ::tcsetattr(0, TCSANOW, &old);
  FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fprintf(out, "%.2f\n", ms);
  return std::fclose(out) == 0 ? 0 : 1;
}
