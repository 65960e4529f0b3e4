// talvero-ptymeasure: runs a program in a pseudo-terminal and measures what a user of a terminal
// feels: the time from exec to the first complete frame, the bytes of that frame, the processor
// time and wakeups while the program waits for a key, the bytes it writes meanwhile, how long a
// lone Esc takes to reach it, the bytes of echoing a typed character, and the reaction to a key
// (from the key written to the first byte of the answer; --react N sends N keys, taking turns
// between KEY1 and KEY2, each once the output has been quiet for 50 ms).
//
//   talvero-ptymeasure [--size COLSxROWS] [--idle SECONDS] [--esc N] [--echo]
//                      [--react N KEY1 KEY2] [--end BYTES] -- PROGRAM ARGS...
//
// The first frame counts as complete at the last byte before the output stays quiet for 100 ms
// (or the program ends). --end sends the given bytes (C escapes allowed) to end the program;
// otherwise it gets SIGTERM. Prints "name: value" lines.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0, Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t - t0).count();
}

struct Child {
  int master = -1;
  pid_t pid = -1;
  bool exited = false;
  int status = 0;
  std::size_t bytes = 0;
  Clock::time_point lastByte;
};

// Reads what is there for up to waitMs; returns the bytes read.
std::size_t pump(Child& c, int waitMs) {
  pollfd p{c.master, POLLIN, 0};
  if (::poll(&p, 1, waitMs) <= 0) return 0;
  char buf[65536];
  std::size_t total = 0;
  while (true) {
    const ssize_t n = ::read(c.master, buf, sizeof buf);
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
  }
  if (total) {
    c.bytes += total;
    c.lastByte = Clock::now();
  }
  if (total == 0 && (p.revents & (POLLHUP | POLLERR))) {
    if (!c.exited && ::waitpid(c.pid, &c.status, WNOHANG) == c.pid) c.exited = true;
    ::usleep(1000);
  }
  return total;
}

void checkExit(Child& c) {
  if (!c.exited && ::waitpid(c.pid, &c.status, WNOHANG) == c.pid) c.exited = true;
}

// Reads until the output has been quiet for quietMs (or the program ended).
void untilQuiet(Child& c, int quietMs, Clock::time_point since) {
  Clock::time_point last = since;
  while (true) {
    if (pump(c, 5)) last = Clock::now();
    checkExit(c);
    if (c.exited) {
      while (pump(c, 0)) {
      }
      return;
    }
    if (msSince(last, Clock::now()) >= quietMs) return;
  }
}

// Processor time in nanoseconds and context switches (each one a sleep and a wakeup) so far.
bool sample(pid_t pid, unsigned long long& cpuNs, unsigned long long& switches) {
  std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
  if (!(sched >> cpuNs)) return false;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  switches = 0;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
      switches += std::stoull(line.substr(line.find(':') + 1));
    }
  }
  return true;
}

std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char n = s[++i];
    if (n == 'e') out += '\x1b';
    else if (n == 'r') out += '\r';
    else if (n == 'n') out += '\n';
    else if (n == 'x' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else out += n;
  }
  return out;
}

void send(Child& c, const std::string& bytes) { [[maybe_unused]] auto n = ::write(c.master, bytes.data(), bytes.size()); }

}  // namespace

int main(int argc, char** argv) {
  int cols = 80, rows = 25;
  double idleSeconds = 0;
  int escapes = 0;
  bool echo = false;
  int reactions = 0;
  std::string reactKeys[2];
  std::string endBytes;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") { ++i; break; }
    if (a == "--size" && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &cols, &rows);
    else if (a == "--idle" && i + 1 < argc) idleSeconds = std::atof(argv[++i]);
    else if (a == "--esc" && i + 1 < argc) escapes = std::atoi(argv[++i]);
    else if (a == "--echo") echo = true;
    else if (a == "--react" && i + 3 < argc) {
      reactions = std::atoi(argv[++i]);
      reactKeys[0] = unescape(argv[++i]);
      reactKeys[1] = unescape(argv[++i]);
    }
    else if (a == "--end" && i + 1 < argc) endBytes = unescape(argv[++i]);
    else { std::fprintf(stderr, "unknown option %s\n", a.c_str()); return 2; }
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: %s [options] -- PROGRAM ARGS...\n", argv[0]);
    return 2;
  }

  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  Child c;
  int slave = -1;
  if (::openpty(&c.master, &slave, nullptr, nullptr, &ws) != 0) { std::perror("openpty"); return 2; }
  const Clock::time_point t0 = Clock::now();
  c.pid = ::fork();
  if (c.pid == 0) {
    ::close(c.master);
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    if (slave > 2) ::close(slave);
    ::execvp(argv[i], argv + i);
    std::perror("exec");
    ::_exit(127);
  }
  ::close(slave);
  ::fcntl(c.master, F_SETFL, O_NONBLOCK);

  untilQuiet(c, 100, t0);
  std::printf("first_frame_ms: %.2f\n", c.bytes ? msSince(t0, c.lastByte) : -1.0);
  std::printf("first_frame_bytes: %zu\n", c.bytes);
  if (c.exited) {
    std::printf("ended_early: yes\n");
    return 0;
  }

  if (idleSeconds > 0) {
    unsigned long long cpu0 = 0, sw0 = 0, cpu1 = 0, sw1 = 0;
    const std::size_t bytes0 = c.bytes;
    sample(c.pid, cpu0, sw0);
    const Clock::time_point start = Clock::now();
    while (msSince(start, Clock::now()) < idleSeconds * 1000) pump(c, 50);
    sample(c.pid, cpu1, sw1);
    const double seconds = msSince(start, Clock::now()) / 1000;
    std::printf("idle_seconds: %.1f\n", seconds);
    std::printf("idle_cpu_percent: %.4f\n", 100.0 * static_cast<double>(cpu1 - cpu0) / (seconds * 1e9));
    std::printf("idle_wakeups_per_second: %.2f\n", static_cast<double>(sw1 - sw0) / seconds);
    std::printf("idle_bytes_per_second: %.1f\n", static_cast<double>(c.bytes - bytes0) / seconds);
  }

  if (escapes > 0) {
    std::vector<double> latencies;
    for (int n = 0; n < escapes; ++n) {
      untilQuiet(c, 150, Clock::now());
      const Clock::time_point sent = Clock::now();
      send(c, "\x1b");
      const std::size_t before = c.bytes;
      while (c.bytes == before && msSince(sent, Clock::now()) < 2000) pump(c, 1);
      latencies.push_back(c.bytes == before ? 2000.0 : msSince(sent, c.lastByte));
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("esc_latency_ms_median: %.2f\n", latencies[latencies.size() / 2]);
    std::printf("esc_latency_ms_max: %.2f\n", latencies.back());
  }

  if (reactions > 0) {
    std::vector<double> latencies;
    for (int n = 0; n < reactions; ++n) {
      untilQuiet(c, 50, Clock::now());
      const std::size_t before = c.bytes;
      const Clock::time_point sent = Clock::now();
      send(c, reactKeys[n % 2]);
      pollfd p{c.master, POLLIN, 0};
      const bool answered = ::poll(&p, 1, 2000) > 0 && (p.revents & POLLIN);
      const Clock::time_point first = Clock::now();
      pump(c, 0);
      latencies.push_back(answered && c.bytes > before ? msSince(sent, first) : 2000.0);
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("react_ms_median: %.4f\n", latencies[latencies.size() / 2]);
    std::printf("react_ms_least: %.4f\n", latencies.front());
    std::printf("react_ms_max: %.4f\n", latencies.back());
  }

  if (echo) {
    untilQuiet(c, 150, Clock::now());
    const std::size_t before = c.bytes;
    send(c, "x");
    untilQuiet(c, 100, Clock::now());
    std::printf("echo_bytes: %zu\n", c.bytes - before);
  }

  if (!endBytes.empty()) send(c, endBytes);
  else ::kill(c.pid, SIGTERM);
  const Clock::time_point endAt = Clock::now();
  while (!c.exited && msSince(endAt, Clock::now()) < 3000) {
    pump(c, 20);
    checkExit(c);
  }
  if (!c.exited) {
    ::kill(c.pid, SIGKILL);
    ::waitpid(c.pid, &c.status, 0);
  }
  std::printf("total_bytes: %zu\n", c.bytes);
  if (WIFEXITED(c.status)) std::printf("exit_status: %d\n", WEXITSTATUS(c.status));
  else if (WIFSIGNALED(c.status)) std::printf("exit_signal: %d\n", WTERMSIG(c.status));
  return 0;
}
