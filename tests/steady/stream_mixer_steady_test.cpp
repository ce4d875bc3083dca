// The music's side of the audio thread allocates nothing: a streamed loop mixed through its
// join, paused, resumed and restarted, counted at malloc on the thread that mixes it.
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <vector>

#include "art/music.h"
#include "engine/assets.h"
#include "frontend/stream_mixer.h"
#include "malloc_counter.h"

namespace {

TEST(StreamedMusic, MixingAllocatesNothing) {
  if (!steady::CountingAvailable()) GTEST_SKIP() << "the sanitizer owns malloc in this build";
  engine::AudioClip clip;
  clip.length = art::kGameLoopSeconds;
  clip.channels = 2;
  const auto stream = art::GameStream();
  frontend::StreamMixer mixer({});
  const int slot = mixer.Acquire();
  std::vector<Uint8> out(4096);  // a callback's worth: 1,024 frames

  steady::MallocCounter counter;
  counter.Arm(true);
  mixer.Play(slot, *stream, clip, 1, true, MIX_MAX_VOLUME);
  const int callbacks = static_cast<int>(art::kGameLoopSeconds * 44100 / 1024) + 50;
  for (int i = 0; i < callbacks; ++i) {  // through the join into the second round
    mixer.MixInto(out.data(), static_cast<int>(out.size()));
    if (i == 100) mixer.SetPaused(slot, true);
    if (i == 110) mixer.SetPaused(slot, false);
    if (i == 200) mixer.SetVolume(slot, MIX_MAX_VOLUME / 2);
  }
  mixer.Play(slot, *stream, clip, 1.5f, true, MIX_MAX_VOLUME);  // restarted, resampled
  for (int i = 0; i < 50; ++i)
    mixer.MixInto(out.data(), static_cast<int>(out.size()));
  mixer.Stop(slot);
  mixer.MixInto(out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(counter.Disarm(), 0) << counter.FirstStacks();
}

}  // namespace
