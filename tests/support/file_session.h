#pragma once
// A temporary folder of files and a program session (scripted terminal, Console, text files) that
// works in it, for the tests of the text files and of the formats built on them.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "support/scripted_terminal.h"
#include "support/temp_folder.h"
#include "textfile/text_files.h"

namespace talvero::testing {

struct FileSession {
  explicit FileSession(const std::filesystem::path& folder) : files(console, folder) {}

  // Runs `steps` as a whole program without a failure handler. Returns the message of the
  // unhandled failure that ended it ("Disk full"), or "" when it ran to its end; `line` gets the
  // program line that the report names.
  std::string failureOf(const std::function<void()>& steps, int* line = nullptr);

  // From now on every failure is counted and the program goes on with the next step.
  void resumeAfterFailures() {
    console.setFailureHandler([this] {
      ++resumed;
      console.resumeNext();
    });
  }

  ScriptedTerminal terminal;
  Console console{terminal};
  TextFiles files;
  int resumed = 0;
};

}  // namespace talvero::testing
