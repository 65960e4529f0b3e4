#pragma once
// A host for in-process runs of the interpreter: the terminal is a text that collects what is
// written and a list of lines to type; programs and host commands are recorded, and a program
// can be given a stand-in that acts on the folder it runs in (writing PROCESSI.BAT, say).
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/host/shell_host.h"

namespace talvero::shell::testing {

class FakeHost : public ShellHost {
 public:
  using Stand = std::function<bool(const std::filesystem::path& folder)>;  // false: Ctrl+C

  std::string screen;                    // everything written
  std::deque<TypedLine> typed;           // lines to come at the prompt, then the end of input
  std::vector<std::string> ran;          // "talvero @ /folder", "sh: line @ /folder"
  std::map<std::string, Stand> programs;  // by file name
  std::map<std::string, Stand> commands;  // host commands by their whole line
  std::string path;                      // the search path
  int pathLookups = 0;  // how often a word was looked for on the host's search path
  int keysWaited = 0;
  bool keyInterrupts = false;
  int interruptChecks = 0;
  int beeps = 0;
  int ctrlCAtCheck = 0;  // Ctrl+C comes in while the shell is busy, before this check (from 1)
  std::deque<KeyPress> keys;             // keys to come for answers, then the end of input
  std::map<std::string, int> statuses;   // exit statuses of programs and host commands by name
  int status = 0;                        // of the last one
  bool utf8 = true;
  std::int64_t clock = 0;                // the system clock
  std::map<std::string, std::string> pipedOutput;  // what a piped host command writes, by line
  std::vector<std::string> pipedInput;   // what piped host commands were given
  HostLimits rules;                      // what the session lets run

  void type(std::string line) { typed.push_back({TypedLine::line, std::move(line)}); }
  void press(char c) { keys.push_back({KeyPress::key, c}); }
  void pressCtrlC() { typed.push_back({TypedLine::interrupted, {}}); }

  void write(std::string_view text) override { screen += text; }
  TypedLine readLine() override {
    if (typed.empty()) return {TypedLine::endOfInput, {}};
    TypedLine next = typed.front();
    typed.pop_front();
    if (next.kind == TypedLine::line) screen += next.text + "\n";  // the terminal's own echo
    return next;
  }
  bool waitForKey() override {
    ++keysWaited;
    return !keyInterrupts;
  }
  KeyPress readKey() override {
    if (keys.empty()) return {KeyPress::endOfInput, 0};
    const KeyPress next = keys.front();
    keys.pop_front();
    return next;
  }
  void clearScreen() override { screen += "<cls>"; }
  void beep() override { ++beeps; }
  bool takeInterrupt() override { return ++interruptChecks == ctrlCAtCheck; }
  bool runProgram(const std::filesystem::path& program,
                  const std::filesystem::path& folder) override {
    const std::string name = program.filename().string();
    ran.push_back(name + " @ " + folder.string());
    status = statuses.contains(name) ? statuses[name] : 0;
    const auto it = programs.find(name);
    return it == programs.end() || it->second(folder);
  }
  // "dos: C:\GAME.COM /X @ \GAMES"; the status by the program's DOS path.
  bool runDosProgram(const DosProgram& program) override {
    ran.push_back("dos: " + program.program + program.arguments + " @ " + program.folder);
    status = statuses.contains(program.program) ? statuses[program.program] : 0;
    return true;
  }
  bool runHostCommand(const std::string& line, const std::filesystem::path& folder) override {
    ran.push_back("sh: " + line + " @ " + folder.string());
    status = statuses.contains(line) ? statuses[line] : 0;
    const auto it = commands.find(line);
    return it == commands.end() || it->second(folder);
  }
  bool runHostCommandPiped(const std::string& line, const std::filesystem::path& folder, int input,
                           int output) override {
    if (input >= 0) {
      std::string bytes;
      char buffer[4096];
      ssize_t n;
      while ((n = ::read(input, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
      pipedInput.push_back(bytes);
    }
    const bool finished = runHostCommand(line, folder);
    if (output >= 0) {
      const std::string& bytes = pipedOutput[line];
      if (::write(output, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return false;
    } else {
      screen += pipedOutput[line];
    }
    return finished;
  }
  int exitStatus() override { return status; }
  const HostLimits& limits() const override { return rules; }
  std::string searchPath() override {
    ++pathLookups;
    return path;
  }
  bool terminalUtf8() override { return utf8; }
  std::int64_t clockMs() override { return clock; }
  void setClockMs(std::int64_t ms) override { clock = ms; }
  EditorEnd editorEnd = EditorEnd::closed;  // what the next EDIT meets
  EditorEnd runEditor(const std::filesystem::path& file,
                      const std::filesystem::path& folder) override {
    ran.push_back("editor: " + file.string() + " @ " + folder.string());
    return editorEnd;
  }
};

}  // namespace talvero::shell::testing
