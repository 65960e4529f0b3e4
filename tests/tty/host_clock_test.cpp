// The clock offset: its file's number format, and setting the clock through it.
#include "console/tty/host_clock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace talvero::tty {
namespace {

// "12.0005" is 12000.5 ms and rounds up to 12001. Digits may be missing on one side of the point
// but not on both, so ".5" and "7." parse and "." does not. Blanks around the number are accepted,
// blanks inside it are not. The twenty nines exceed 64 bits and must give nullopt, not a wrapped
// value.
TEST(ClockOffset, ParsesSignedSecondsWithFraction) {
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"0", 0},          {"3600", 3600000},   {"-3600.25", -3600250}, {"+1.5", 1500},
      {" 12.0005\n", 12001}, {".5", 500},     {"7.", 7000},           {"-0.001", -1},
      {"", std::nullopt}, {"-", std::nullopt}, {"1e5", std::nullopt}, {"12 13", std::nullopt},
      {"abc", std::nullopt}, {"99999999999999999999", std::nullopt}, {".", std::nullopt},
  };
  for (const auto& [text, ms] : cases) EXPECT_EQ(parseOffsetSeconds(text), ms) << text;
  EXPECT_EQ(formatOffsetSeconds(-3600250), "-3600.250");
  EXPECT_EQ(formatOffsetSeconds(5), "0.005");
  // The whole seconds of -5 ms are 0 in integer division, so the minus sign cannot come from them.
  EXPECT_EQ(formatOffsetSeconds(-5), "-0.005");
  EXPECT_EQ(parseOffsetSeconds(formatOffsetSeconds(123456789)), 123456789);
}

class ClockFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("talvero-clock-" + std::to_string(getpid()));
    // The folder is removed but not created: set() has to make the missing folders itself.
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path file() const { return dir_ / "talvero" / "clock"; }
  std::string contents() const {
    std::ifstream in(file());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
};

TEST_F(ClockFile, MissingOrUnreadableMeansNoOffset) {
  EXPECT_EQ(HostClock(file()).offsetMs(), 0);
  std::filesystem::create_directories(file().parent_path());
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // next HostClock reads it.
  std::ofstream(file()) << "yesterday\n";
  EXPECT_EQ(HostClock(file()).offsetMs(), 0);
  std::ofstream(file()) << "-86400\n";
  EXPECT_EQ(HostClock(file()).offsetMs(), -86400000);
}

TEST_F(ClockFile, SettingTheClockKeepsTheOffsetForTheNextRun) {
  HostClock clock(file());
  const std::int64_t target = HostClock::hostLocalMs() - 3LL * 24 * 3600 * 1000;  // three days back
  clock.set(target);
  // The target was worked out a moment before set() and nowMs() reads a moment after, hence the
  // second of tolerance.
  EXPECT_NEAR(static_cast<double>(clock.nowMs()), static_cast<double>(target), 1000.0);
  EXPECT_NEAR(static_cast<double>(clock.offsetMs()), -259200000.0, 1000.0);
  const std::string line = contents();
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.back(), '\n');
  // The offset is in whole milliseconds and the file keeps three decimals, so nothing is lost and
  // both comparisons can be exact.
  EXPECT_EQ(parseOffsetSeconds(line), clock.offsetMs());
  EXPECT_EQ(HostClock(file()).offsetMs(), clock.offsetMs());
  // Only the file itself is left in its folder (the temporary one was renamed over it).
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(file().parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(ClockPath, FollowsXdgStateHome) {
  const char* oldState = std::getenv("XDG_STATE_HOME");
  // Copied, because setenv may invalidate the pointer getenv returned.
  const std::string saved = oldState ? oldState : "";
  setenv("XDG_STATE_HOME", "/var/tmp/state", 1);
  EXPECT_EQ(HostClock::defaultOffsetFile(), "/var/tmp/state/talvero/clock");
  setenv("XDG_STATE_HOME", "relative/path", 1);  // not absolute: ignored
  // HOME must be set here, since a null pointer must not reach the expected path built below.
  setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
  EXPECT_EQ(HostClock::defaultOffsetFile(),
            std::filesystem::path(std::getenv("HOME")) / ".local/state/talvero/clock");
  if (oldState) setenv("XDG_STATE_HOME", saved.c_str(), 1);
  else unsetenv("XDG_STATE_HOME");
}

// Also when the zone is set anew within the second the clock was last read in.
TEST(ClockLocalTime, IsEpochPlusTheZoneOffset) {
  const char* oldTz = std::getenv("TZ");
  const std::string saved = oldTz ? oldTz : "";
  // POSIX zone strings count hours west as positive, so "UTC-1" is one hour east.
  setenv("TZ", "UTC-1", 1);
  tzset();
  // Read only so that a zone offset kept from this call would show: a stale +1 hour misses the
  // expected -18,000,000 ms by six hours.
  [[maybe_unused]] const std::int64_t before = HostClock::hostLocalMs();
  setenv("TZ", "UTC+5", 1);  // five hours west of Greenwich
  tzset();
  const auto epochMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_NEAR(static_cast<double>(HostClock::hostLocalMs() - epochMs), -5.0 * 3600 * 1000, 1000.0);
  if (oldTz) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace talvero::tty
