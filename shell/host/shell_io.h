#pragma once
// Where a command's output goes and its input comes from: the terminal, a file of the drive, the
// next command of a pipeline, or nowhere (NUL). Commands write code page 437 with DOS line ends
// (CR LF); the terminal gets them as characters (EscapeFilter), a file gets the bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/host/shell_host.h"
#include "shell/language/escape_filter.h"
#include "shell/language/text_codec.h"

namespace talvero::shell {

class Output {
 public:
  virtual ~Output() = default;
  virtual void write(std::string_view bytes) = 0;
  // The end of a command's output: whatever is held back goes out.
  virtual void finish() {}
  virtual bool isTerminal() const { return false; }
  // The end of the output (a file is put in place only now): DOS's message, with its line end,
  // when it could not be written whole, else empty.
  virtual std::string_view end() {
    finish();
    return {};
  }
  // The command was interrupted: what it wrote does not count (a file stays as it was).
  virtual void giveUp() { finish(); }
};

class TerminalOutput : public Output {
 public:
  TerminalOutput(ShellHost& host, bool utf8) : host_(host), text_(utf8) {}
  void write(std::string_view bytes) override;
  void finish() override;
  bool isTerminal() const override { return true; }

 private:
  ShellHost& host_;
  EscapeFilter text_;
};

class StringOutput : public Output {
 public:
  void write(std::string_view bytes) override { text += bytes; }
  std::string text;
};

class NulOutput : public Output {
 public:
  void write(std::string_view) override {}
};

class Input {
 public:
  virtual ~Input() = default;
  // One line without its line end; nullopt at the end (or on Ctrl+C, see interrupted()).
  virtual std::optional<std::string> readLine() = 0;
  // One key; nullopt at the end or on Ctrl+C.
  virtual std::optional<char> readKey() = 0;
  // One key within `ms` milliseconds; nullopt, and timedOut(), when none came in time.
  virtual std::optional<char> readKeyWithin(std::int64_t ms) {
    (void)ms;
    return readKey();
  }
  virtual bool timedOut() const { return false; }
  virtual bool interrupted() const { return false; }
  virtual bool isTerminal() const { return false; }
};

// The keyboard as a command's input: typed lines (in code page 437, as the host gives them) and keys.
class TerminalInput : public Input {
 public:
  explicit TerminalInput(ShellHost& host) : host_(host) {}
  std::optional<std::string> readLine() override;
  std::optional<char> readKey() override;
  std::optional<char> readKeyWithin(std::int64_t ms) override;
  bool interrupted() const override { return interrupted_; }
  bool timedOut() const override { return timedOut_; }
  bool isTerminal() const override { return true; }

 private:
  std::optional<char> take(const KeyPress& key);
  ShellHost& host_;
  bool interrupted_ = false;
  bool timedOut_ = false;
};

class StringInput : public Input {
 public:
  explicit StringInput(std::string text) : text_(std::move(text)) {}
  std::optional<std::string> readLine() override;
  std::optional<char> readKey() override;
  // Everything not read yet.
  std::string rest();

 private:
  std::string text_;
  std::size_t at_ = 0;
};

}  // namespace talvero::shell
