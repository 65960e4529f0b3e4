#include "shell/host/posix_host.h"

#include "shell/host/host_lookup.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include "base/small_file.h"
#include "base/host_files.h"
#include "base/unique_fd.h"
#include "shell/host/host_lookup.h"
#include "console/tty/host_clock.h"
#include "console/tty/found_state.h"
#include "console/tty/host_write.h"
#include "console/tty/key_decoder.h"
#include "console/tty/locale_probe.h"
#include "console/tty/terminal_session.h"
#include "shell/host/session_reaper.h"
#include "shell/host/single_key_mode.h"
#include "shell/language/dos_messages.h"
#include "shell/language/text_codec.h"

namespace talvero::shell {

namespace {

// Ctrl+C and Ctrl+\ only record an interrupt, and the shell itself never ends by them; Ctrl+Z
// records a suspend, and the shell stops itself at a moment of its own choosing (stopSelf).
tty::SignalRecord& gSignals = tty::TerminalSession::record();

// Waits until `fd` has input (or its end, or an error for the read to report), or a key signal
// (Ctrl+C, Ctrl+\, Ctrl+Z) is recorded: false for the signal. The signals are held off between
// looking at the record and the wait, so that one that comes in between is not waited through.
bool inputOrKeySignal(int fd) {
  sigset_t keys;
  sigset_t before;
  sigemptyset(&keys);
  for (const int s : {SIGINT, SIGQUIT, SIGTSTP}) sigaddset(&keys, s);
  ::sigprocmask(SIG_BLOCK, &keys, &before);
  bool input = false;
  while (!gSignals.interrupt && !gSignals.suspend) {
    pollfd in{fd, POLLIN, 0};
    const int ready = ::ppoll(&in, 1, nullptr, &before);
    if (ready > 0 || (ready < 0 && errno != EINTR)) {
      input = true;
      break;
    }
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  if (!input) errno = EINTR;
  return input;
}

std::int64_t monotonicMs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Stops the shell as Ctrl+Z does, until whoever started it lets it go on.
void stopSelf() {
  tty::TerminalSession::stopSelf();
  gSignals.suspend = 0;
}

}  // namespace

PosixHost::PosixHost(Session session, Limits limits)
    : session_(session),
      limits_(limits),
      groups_(STDIN_FILENO, STDOUT_FILENO,
              session == Session::login ? ChildGroups::StopRule::resumeAtOnce
                                        : ChildGroups::StopRule::stopWithIt) {
  terminal_ = ::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &saved_) == 0;
  if (terminal_) groups_.setPromptSettings(saved_);
  // Nobody can resume a login session that stopped: there Ctrl+Z does nothing.
  tty::TerminalSession::recordKeySignals(session != Session::login);
  if (session == Session::login) {
    becomeSessionReaper();
    ::signal(SIGTSTP, SIG_IGN);
  }
  if (groups_.writesModes()) tty::writeAll(STDOUT_FILENO, kKeepKeyModes);
}

PosixHost::~PosixHost() {
  // Like a hang-up, the end of a login session leaves nothing of its programs running.
  if (session_ == Session::login || groups_.terminalGone()) groups_.hangUpAll();
  if (session_ == Session::login) endDescendants(SIGHUP);
  if (terminal_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

void PosixHost::write(std::string_view text) {
  tty::writeAll(STDOUT_FILENO, text);
  const auto end = text.rfind('\n');
  if (end == std::string_view::npos) {
    openLine_ += text;
  } else {
    openLine_ = text.substr(end + 1);
  }
  constexpr std::size_t kLongestPrompt = 512;
  if (openLine_.size() > kLongestPrompt) openLine_.erase(0, openLine_.size() - kLongestPrompt);
}

TypedLine PosixHost::readLine() {
  if (terminal_) {
    gSignals.interrupt = 0;
    return readEditedLine();
  }
  // One byte at a time, so that nothing typed ahead for the next program is taken from it. An
  // interrupt that came while the shell was busy ends the read (as one while it waits does).
  TypedLine typed;
  for (;;) {
    char c = 0;
    const ssize_t n = inputOrKeySignal(STDIN_FILENO) ? ::read(STDIN_FILENO, &c, 1) : -1;
    if (n < 0 && !gSignals.interrupt && !gSignals.suspend && errno != EINTR) {
      if (typed.text.empty()) typed.kind = TypedLine::endOfInput;
      return typed;
    }
    if (n < 0) {
      if (gSignals.suspend) {
        stopSelf();
        return {TypedLine::interrupted, {}};
      }
      if (gSignals.interrupt) {
        gSignals.interrupt = 0;
        return {TypedLine::interrupted, {}};
      }
      continue;
    }
    if (n == 0) {
      if (typed.text.empty()) typed.kind = TypedLine::endOfInput;
      return typed;
    }
    if (c == '\n') break;
    if (c != '\0') typed.text += c;
  }
  if (!typed.text.empty() && typed.text.back() == '\r') typed.text.pop_back();
  typed.text = hostToCp437(typed.text, terminalUtf8());
  return typed;
}

TypedLine PosixHost::readEditedLine() {
  // The terminal's own line editing knows nothing of DOS's keys: the shell reads key by key.
  SingleKeyMode keys(STDIN_FILENO);
  const auto now = monotonicMs;
  tty::KeyDecoder decoder(tty::KeyDecoderOptions{terminalUtf8(), false, {}});
  editor_.start();
  const std::string prompt = openLine_;  // shown again after F7's list
  TypedLine typed;
  std::vector<Keystroke> pressed;
  for (bool done = false; !done;) {
    // One byte at a time, so that nothing typed ahead for the next program is taken from it.
    const auto deadline = decoder.deadline();
    pollfd in{STDIN_FILENO, POLLIN, 0};
    const int timeout = deadline ? static_cast<int>(std::max<std::int64_t>(0, *deadline - now())) : -1;
    const int ready = ::poll(&in, 1, timeout);
    char c = 0;
    const ssize_t n = ready > 0 ? ::read(STDIN_FILENO, &c, 1) : 0;
    if ((ready < 0 || n < 0) && errno == EINTR) {
      if (gSignals.suspend) {
        keys.putBack();
        stopSelf();
        return {TypedLine::interrupted, {}};
      }
      if (gSignals.interrupt) {
        typed = {TypedLine::interrupted, {}};
        break;
      }
      continue;
    }
    if (ready > 0 && n <= 0) {
      typed.kind = editor_.line().empty() ? TypedLine::endOfInput : TypedLine::line;
      break;
    }
    if (n == 1) decoder.feed(std::string_view(&c, 1), now());
    if (ready == 0) decoder.expire(now());
    pressed.clear();
    decoder.take(pressed);
    for (const Keystroke& key : pressed) {
      if (key.code == 4 && editor_.line().empty()) {  // Ctrl+D on an empty line: the end
        typed.kind = TypedLine::endOfInput;
        done = true;
        break;
      }
      const LineEditor::Step step = editor_.key(key);
      write(cp437ToHost(step.echo, terminalUtf8()));
      if (step.redraw) write(prompt + cp437ToHost(editor_.shown(), terminalUtf8()));
      if (step.done) {
        done = true;
        break;
      }
    }
  }
  keys.putBack();
  if (typed.kind == TypedLine::line) typed.text = editor_.line();
  return typed;
}

bool PosixHost::waitForKey() {
  gSignals.interrupt = 0;
  std::optional<SingleKeyMode> keys;
  if (terminal_) keys.emplace(STDIN_FILENO);
  bool key = true;
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) {
      if (gSignals.interrupt) {
        key = false;
        break;
      }
      if (gSignals.suspend) stopSelf();
      continue;
    }
    break;
  }
  return key;
}

void PosixHost::clearScreen() { write("\x1b[H\x1b[2J"); }

bool PosixHost::takeInterrupt() {
  if (gSignals.suspend) stopSelf();
  if (gSignals.interrupt == 0) return false;
  gSignals.interrupt = 0;
  return true;
}

bool PosixHost::runProgram(const std::filesystem::path& program,
                           const std::filesystem::path& folder) {
  const std::string name = program.filename().string();
  if (!limits_.setupProgram && name == kSetupProgramName) {
    write(dos_message::forLineMode(dos_message::kSetupNotAvailable));
    lastStatus_ = 1;
    return true;
  }
  char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
  if (!groups_.writesModes()) return runChild(program.c_str(), argv, folder);
  // The program tells what puts the terminal's own state back (tty::kTerminalNoteVariable).
  UniqueFd note[2];
  if (!openPipe(note, O_CLOEXEC)) return runChild(program.c_str(), argv, folder);
  ::fcntl(note[0].get(), F_SETFL, O_NONBLOCK);
  constexpr int kNoteDescriptor = 3;
  ::setenv(tty::kTerminalNoteVariable, std::to_string(kNoteDescriptor).c_str(), 1);
  const bool result = runChild(program.c_str(), argv, folder, {{kNoteDescriptor, note[1].get(), nullptr, 0}}, note[0].get());
  ::unsetenv(tty::kTerminalNoteVariable);
  return result;
}

bool PosixHost::runHostCommand(const std::string& line, const std::filesystem::path& folder) {
  if (!limits_.hostCommands) {
    write(dos_message::forLineMode(dos_message::kBadCommand));
    lastStatus_ = 1;
    return true;
  }
  char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                        const_cast<char*>(line.c_str()), nullptr};
  return runChild("/bin/sh", argv, folder);
}

PosixHost::EditorEnd PosixHost::runEditor(const std::filesystem::path& file,
                                           const std::filesystem::path& folder) {
  if (!limits_.editor) return EditorEnd::refused;
  std::string line = editorCommand(std::getenv("VISUAL"), std::getenv("EDITOR"), searchPath());
  if (line.empty()) return EditorEnd::noEditor;
  // The file is the line's argument, never part of its text.
  if (!file.empty()) line += " \"$1\"";
  char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                        const_cast<char*>(line.c_str()), const_cast<char*>("sh"),
                        const_cast<char*>(file.c_str()), nullptr};
  return runChild("/bin/sh", argv, folder) ? EditorEnd::closed : EditorEnd::interrupted;
}

// The last whole record a program wrote to its note, when it holds only what a note may.
std::string lastNote(int fd) {
  std::string all;
  char buffer[4096];
  ssize_t n;
  while (all.size() < (1u << 16) && (n = ::read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<std::size_t>(n));
  const auto end = all.rfind('\0');
  if (end == std::string::npos) return "";
  const auto previous = end == 0 ? std::string::npos : all.rfind('\0', end - 1);
  const std::size_t begin = previous == std::string::npos ? 0 : previous + 1;
  std::string record = all.substr(begin, end - begin);
  return tty::isTerminalNote(record) ? record : "";
}

bool PosixHost::runChild(const char* file, char* const argv[],
                         const std::filesystem::path& folder,
                         const std::vector<ChildStart::Descriptor>& descriptors, int noteFd) {
  termios before = saved_;
  const bool haveTerminal = terminal_ && ::tcgetattr(STDIN_FILENO, &before) == 0;
  // A child may leave the terminal non-blocking, and the shell's next read would then end it.
  const int inFlags = ::fcntl(STDIN_FILENO, F_GETFL);
  const int outFlags = ::fcntl(STDOUT_FILENO, F_GETFL);
  const auto putBack = [&] {
    if (haveTerminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &before);
    if (inFlags >= 0) ::fcntl(STDIN_FILENO, F_SETFL, inFlags);
    if (outFlags >= 0) ::fcntl(STDOUT_FILENO, F_SETFL, outFlags);
  };
  gSignals.interrupt = 0;
  // The child stopped (Ctrl+Z): the shell stops with it, so that whoever started the shell gets
  // the terminal back, and lets it go on when the shell is let go on.
  const ChildEnd end = groups_.run(file, argv, folder.c_str(), [&] {
    putBack();
    stopSelf();
  }, descriptors);
  if (!end.started) {
    write(dos_message::forLineMode(dos_message::kNotEnoughMemory));
    return true;
  }
  putBack();
  const int status = end.status;
  if (WIFSIGNALED(status)) {
    write(groups_.killedProgramModes());
    // What the program found, where it told it: its own colours, say, in a terminal without a
    // reset of them.
    if (noteFd >= 0) write(lastNote(noteFd));
  }
  if (groups_.writesModes()) write(kPromptModes);
  lastStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
  const bool stopped = gSignals.interrupt != 0 || (WIFSIGNALED(status) &&
                                             (WTERMSIG(status) == SIGINT ||
                                              WTERMSIG(status) == SIGQUIT));
  gSignals.interrupt = 0;
  return !stopped;
}

namespace {

// A folder of its own for one run of DOSBox, removed with what is in it when the run ends.
class PrivateFolder {
 public:
  PrivateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    pattern += "/talvero-dos-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~PrivateFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

  // A new file of the folder with exactly these bytes.
  bool write(std::string_view name, std::string_view bytes) const {
    const UniqueFd fd(::open((path_ / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    HostFiles host;
    return fd && tty::writeAll(fd.get(), bytes) && host.syncWhereSupported(fd.get()) == 0;
  }

 private:
  std::filesystem::path path_;
};

bool hasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

bool setTo(const char* variable, std::string_view value) {
  const char* set = std::getenv(variable);
  return set != nullptr && std::string_view(set) == value;
}

}  // namespace

bool PosixHost::runDosProgram(const DosProgram& program) {
  lastStatus_ = 1;
  if (!limits_.dosPrograms) {
    write(dos_message::forLineMode(dos_message::kDosProgramsNotAvailable));
    return true;
  }
  const auto dosbox = findExecutable("dosbox", searchPath());
  if (!dosbox) {
    write(dos_message::forLineMode(dos_message::kNoDosbox));
    return true;
  }
  if (!hasDisplay()) {
    write(dos_message::forLineMode(dos_message::kNoDisplay));
    return true;
  }
  const PrivateFolder own;
  const auto screen = setTo("TALVERO_DOSBOX_FULLSCREEN", "1") ? DosScreen::fullScreen
                                                               : DosScreen::window;
  const auto configuration = dosboxConfiguration(program.driveRoot, own.path(), screen);
  const auto batch = dosRunBatch(program);
  if (!batch || !configuration) {
    write(dos_message::forLineMode(dos_message::kBadCommand));
    return true;
  }
  if (own.path().empty() || !own.write(kDosRunBatch, *batch) ||
      !own.write(kDosConfiguration, *configuration)) {
    write(dos_message::forLineMode(dos_message::kNoRoomForDosbox));
    return true;
  }
  // The administrator's configuration, where one is named, comes first: the run's own settings
  // and its start-up lines follow it.
  const std::string conf = (own.path() / kDosConfiguration).string();
  const std::string log = (own.path() / "dosbox.log").string();
  std::vector<std::string> words{"dosbox"};
  if (const char* admin = std::getenv("TALVERO_DOSBOX_CONF"); admin != nullptr && admin[0] == '/') {
    words.push_back("-conf");
    words.push_back(admin);
  }
  for (const char* word : {"-conf", conf.c_str(), "-exit"}) words.push_back(word);
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // What DOSBox writes of itself goes to a log of the run, not over the menu.
  const std::vector<ChildStart::Descriptor> quiet{
      {STDOUT_FILENO, -1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC},
      {STDERR_FILENO, STDOUT_FILENO, nullptr, 0}};
  const bool finished = runChild(dosbox->c_str(), argv.data(), program.driveRoot, quiet);
  const SmallFile level = readSmallFile(own.path() / kDosLevelFile, 16);
  if (const auto code = level.kind == SmallFile::read ? dosExitLevel(level.text) : std::nullopt) {
    lastStatus_ = *code;
    return finished;
  }
  // DOSBox ended before the batch file did: closed by Ctrl+C (which DOSBox takes as its window
  // closed) or by its window, it ends well and the program was stopped as by Ctrl+Break; else it
  // could not run the program.
  if (!finished || lastStatus_ == 0) {
    lastStatus_ = 1;
    return false;
  }
  lastStatus_ = 1;
  write(dos_message::forLineMode(dos_message::kDosboxFailed));
  return true;
}

std::string PosixHost::searchPath() {
  const char* path = std::getenv("PATH");
  return path != nullptr ? std::string(path) : std::string("/usr/local/bin:/usr/bin:/bin");
}

KeyPress PosixHost::readKey() { return readKeyWithin(-1); }

KeyPress PosixHost::readKeyWithin(std::int64_t ms) {
  gSignals.interrupt = 0;
  std::optional<SingleKeyMode> keys;
  if (terminal_) keys.emplace(STDIN_FILENO);
  const std::int64_t deadline = ms >= 0 ? monotonicMs() + ms : -1;
  KeyPress key;
  for (;;) {
    if (deadline >= 0) {
      pollfd in{STDIN_FILENO, POLLIN, 0};
      const int ready = ::poll(&in, 1, static_cast<int>(std::max<std::int64_t>(0, deadline - monotonicMs())));
      if (ready == 0) {
        key.kind = KeyPress::timedOut;
        break;
      }
      if (ready < 0 && errno == EINTR) {
        if (gSignals.interrupt) {
          gSignals.interrupt = 0;
          key.kind = KeyPress::interrupted;
          break;
        }
        continue;
      }
    }
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) {
      if (gSignals.interrupt) {
        gSignals.interrupt = 0;
        key.kind = KeyPress::interrupted;
        break;
      }
      if (gSignals.suspend) stopSelf();
      continue;
    }
    if (n <= 0) {
      key.kind = KeyPress::endOfInput;
      break;
    }
    key.c = c;
    break;
  }
  return key;
}

bool PosixHost::runHostCommandPiped(const std::string& line, const std::filesystem::path& folder,
                                    int input, int output) {
  const UniqueFd savedIn(input >= 0 ? ::dup(STDIN_FILENO) : -1);
  const UniqueFd savedOut(output >= 0 ? ::dup(STDOUT_FILENO) : -1);
  if ((input >= 0 && !savedIn) || (output >= 0 && !savedOut)) {
    // Never the shell's own input or output in place of the pipe's.
    lastStatus_ = 1;
    return true;
  }
  if (savedIn) ::dup2(input, STDIN_FILENO);
  if (savedOut) ::dup2(output, STDOUT_FILENO);
  const bool finished = runHostCommand(line, folder);
  if (savedIn) ::dup2(savedIn.get(), STDIN_FILENO);
  if (savedOut) ::dup2(savedOut.get(), STDOUT_FILENO);
  return finished;
}

bool PosixHost::terminalUtf8() {
  static const bool utf8 = tty::probeLocale().utf8;
  return utf8;
}

std::int64_t PosixHost::clockMs() {
  return tty::HostClock(tty::HostClock::defaultOffsetFile()).nowMs();
}

void PosixHost::setClockMs(std::int64_t ms) {
  tty::HostClock(tty::HostClock::defaultOffsetFile()).set(ms);
}

}  // namespace talvero::shell
