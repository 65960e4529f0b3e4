/*
 * Queues a ready-made square wave to SDL and reckons for itself when the queue will have played
 * out. beep() opens the device when needed and moves quietFromMs_ forward; tick() and deadline()
 * use that time to close the device again. All times must come from the caller's one clock.
 */
#include "window/beeper.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace talvero::window {
namespace {

// How long the device stays open after the last beep has ended.
constexpr std::int64_t kCloseAfterMs = 2000;
constexpr std::int16_t kAmplitude = 8000;

}  // namespace

std::vector<std::int16_t> beepSamples() {
  const int count = kSampleRate * kBeepMs / 1000;
  std::vector<std::int16_t> s(static_cast<std::size_t>(count));
  // Half a period is kSampleRate / (2 * kBeepHertz) samples: 30 at 48 kHz.
  const int half = kSampleRate / (2 * kBeepHertz);
  for (int i = 0; i < count; ++i) {
    s[static_cast<std::size_t>(i)] = ((i / half) % 2 == 0) ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
  }
  return s;
}

Beeper::~Beeper() { stop(); }

void Beeper::beep(std::int64_t nowMs) {
  // Up to 8 * 220 = 1760 ms may lie ahead: in a burst the ninth beep still passes, the tenth finds
  // 1980 ms and is dropped. failed_ stops repeated tries and messages.
  if (failed_ || quietFromMs_ - nowMs > std::int64_t{kMostBeepsWaiting} * kBeepMs) return;
  if (!device_) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "talvero-window: no sound: %s\n", SDL_GetError());
      failed_ = true;
      return;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
      std::fprintf(stderr, "talvero-window: no sound: %s\n", SDL_GetError());
      failed_ = true;
      return;
    }
    SDL_PauseAudioDevice(device_, 0);
  }
  static const std::vector<std::int16_t> samples = beepSamples();
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
  // After a silence the beep counts from now, not from the old end.
  quietFromMs_ = std::max(quietFromMs_, nowMs) + kBeepMs;
}

void Beeper::tick(std::int64_t nowMs) {
  // quietFromMs_ is reckoned, not measured, so the queue must be empty too.
  if (device_ && nowMs >= quietFromMs_ + kCloseAfterMs && SDL_GetQueuedAudioSize(device_) == 0) {
    stop();
  }
}

std::optional<std::int64_t> Beeper::deadline() const {
  if (!device_) return std::nullopt;
  return quietFromMs_ + kCloseAfterMs;
}

void Beeper::stop() {
  if (device_) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
}

}  // namespace talvero::window
