// talvero-demo FOLDER: puts the sample menu data file and the sample control and start-up batch
// files into FOLDER, written by the system's own writers, each only when no file of that name (in
// any letter case) is there yet: a user's files are never overwritten.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/terminal.h"
#include "shared/batch_list.h"
#include "shared/menu_config.h"
#include "shared/menu_data.h"
#include "textfile/text_files.h"

namespace {

using namespace talvero;

// A terminal without a screen or keys; the clock is the host's.
class HeadlessTerminal : public Terminal {
 public:
  void pollKeys(std::vector<Keystroke>&) override {}
  void present(const ScreenImage&) override {}
  void waitForInput(std::int64_t timeoutMs) override { sleepMs(timeoutMs); }
  void sleepMs(std::int64_t ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  std::int64_t monotonicMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  std::int64_t clockMs() override {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    return ms.count() + static_cast<std::int64_t>(local.tm_gmtoff) * 1000 + offsetMs_;
  }
  void setClockMs(std::int64_t localMs) override { offsetMs_ += localMs - clockMs(); }
  void startTone(int, int) override {}
  void stopTone() override {}

 private:
  std::int64_t offsetMs_ = 0;
};

struct SampleFile {
  const char* name;  // as the writer names it
  std::function<bool(TextFiles&)> write;
};

int usage(std::ostream& out, int status) {
  out << "Usage: talvero-demo FOLDER\n"
         "Writes the sample menu data file TALVERO.DAT and the sample MENU.BAT and AUTOEXEC.BAT\n"
         "into FOLDER (made if missing). A file that is there already, in any letter case, is\n"
         "kept as it is.\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    return usage(std::cout, 0);
  }
  if (argc != 2) return usage(std::cerr, 2);

  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) {
    std::cerr << "talvero-demo: " << folder.string() << " is no folder\n";
    return 1;
  }

  MenuConfig config;
  applySampleMenu(config);
  config.controlBatch = sampleControlBatch();
  config.startupBatch = sampleStartupBatch();
  const SampleFile samples[] = {
      {"talvero.dat", [&](TextFiles& files) { return writeMenuData(files, config); }},
      {"MENU.bat",
       [&](TextFiles& files) { return writeBatchList(files, "MENU.bat", config.controlBatch); }},
      {"AUTOEXEC.bat",
       [&](TextFiles& files) {
         return writeBatchList(files, "AUTOEXEC.bat", config.startupBatch);
       }},
  };

  HeadlessTerminal terminal;
  Console console(terminal);
  TextFiles files(console, folder);
  bool failed = false;
  // A failed step is abandoned without effect and reported here; the next file is still tried.
  console.setFailureHandler([&] {
    failed = true;
    console.resumeNext();
  });
  runProgram(console, [&] {
    for (const SampleFile& sample : samples) {
      const auto path = resolveDosName(folder, sample.name);
      if (!path) continue;
      // A link counts as the user's file even where it leads nowhere.
      if (std::filesystem::exists(std::filesystem::symlink_status(*path, error))) {
        std::cout << "kept " << path->string() << "\n";
        continue;
      }
      failed = false;
      if (sample.write(files) && !failed) {
        std::cout << "wrote " << resolveDosName(folder, sample.name)->string() << "\n";
      } else {
        std::cerr << "talvero-demo: " << path->string() << " could not be written\n";
      }
    }
  });
  for (const SampleFile& sample : samples) {
    const auto path = resolveDosName(folder, sample.name);
    if (!path || !std::filesystem::exists(std::filesystem::symlink_status(*path, error))) return 1;
  }
  return 0;
}
