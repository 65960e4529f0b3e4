#pragma once
// The PC's beep: an 800 Hz square wave of 0.22 seconds through SDL audio. A beep that comes while
// one sounds follows it, up to a few. The audio device is opened at the first beep and closed again a while
// after the last one has ended, so that no audio thread runs while nothing sounds.
#include <SDL_audio.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace talvero::window {

inline constexpr int kBeepHertz = 800;
inline constexpr int kBeepMs = 220;
inline constexpr int kSampleRate = 48000;
// The most beeps that wait for the one sounding; one that comes while they wait is dropped, so
// that a flood of bells (a binary file shown) sounds for two seconds, not for hours.
inline constexpr int kMostBeepsWaiting = 8;

// One beep's samples (signed 16-bit, one channel, kSampleRate a second).
std::vector<std::int16_t> beepSamples();

class Beeper {
 public:
  Beeper() = default;
  ~Beeper();
  Beeper(const Beeper&) = delete;
  Beeper& operator=(const Beeper&) = delete;

  void beep(std::int64_t nowMs);
  // Closes the device once it has been quiet long enough.
  void tick(std::int64_t nowMs);
  // When tick() next has something to do.
  std::optional<std::int64_t> deadline() const;
  // Stops at once (the window closes).
  void stop();

 private:
  SDL_AudioDeviceID device_ = 0;
  bool failed_ = false;
  std::int64_t quietFromMs_ = 0;  // when the queued beeps will have ended
};

}  // namespace talvero::window
