#include "frontend/stream_mixer.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "art/music.h"
#include "art/names.h"
#include "art/sounds.h"
#include "engine/assets.h"

namespace frontend {
namespace {

// What the hook mixes into `frames` frames of silence, asked for `piece` bytes at a time.
std::vector<Sint16> Hear(StreamMixer& mixer, std::size_t frames, int piece = 4096) {
  std::vector<Uint8> out(frames * 4, 0);
  for (std::size_t at = 0; at < out.size(); at += static_cast<std::size_t>(piece)) {
    const auto n = std::min(out.size() - at, static_cast<std::size_t>(piece));
    mixer.MixInto(out.data() + at, static_cast<int>(n));
  }
  std::vector<Sint16> samples(out.size() / 2);
  std::memcpy(samples.data(), out.data(), out.size());
  return samples;
}

// Streamed, a music loop reaches the device as the whole loop converted would, on into its
// second round: the same samples either side of the join.
TEST(StreamMixer, PlaysTheWholeLoopsSamplesAcrossTheJoin) {
  engine::Assets assets;
  art::RegisterSounds(assets);
  const engine::AudioClip& clip = *assets.clip(art::sound::kGameMusic);
  const ClipBank::DeviceFormat device;
  const std::vector<Uint8> bytes =
      ClipBank::Convert(clip.synthesize(), 2, clip.sampleRate, 1, device);
  std::vector<Sint16> whole(bytes.size() / 2);
  std::memcpy(whole.data(), bytes.data(), bytes.size());
  const std::size_t frames = whole.size() / 2;

  StreamMixer mixer(device);
  const auto stream = clip.stream();
  const int slot = mixer.Acquire();
  mixer.Play(slot, *stream, clip, 1, true, MIX_MAX_VOLUME);
  const std::vector<Sint16> heard = Hear(mixer, frames + 22050, 3000);
  std::size_t bad = 0;
  for (std::size_t i = (frames - 22050) * 2; i < heard.size(); ++i)
    bad += heard[i] != whole[i % whole.size()];
  EXPECT_EQ(bad, 0u);
}

// Pitch and the device's rate resample the stream; a clip played once ends after its length.
struct RateCase {
  int deviceRate;
  float pitch;
  double seconds;  // heard from a 1 s clip
};

class StreamMixerRateTest : public ::testing::TestWithParam<RateCase> {};

class Constant final : public engine::SampleStream {
 public:
  void Rewind() override {}
  void Render(std::span<float> out) override { std::fill(out.begin(), out.end(), 0.5f); }
};

TEST_P(StreamMixerRateTest, PlaysOnceForItsLengthAtThePitch) {
  const RateCase& c = GetParam();
  ClipBank::DeviceFormat device;
  device.frequency = c.deviceRate;
  StreamMixer mixer(device);
  engine::AudioClip clip;
  clip.length = 1;
  clip.channels = 2;
  Constant stream;
  const int slot = mixer.Acquire();
  mixer.Play(slot, stream, clip, c.pitch, false, MIX_MAX_VOLUME / 2);
  const auto heard = Hear(mixer, static_cast<std::size_t>(c.deviceRate) * 3);
  std::size_t sounding = 0;
  for (std::size_t i = 0; i < heard.size(); i += 2) {
    if (heard[i] == 0) continue;
    ++sounding;
    ASSERT_NEAR(heard[i], 8191, 2);  // 0.5 of full scale at half the volume
  }
  EXPECT_NEAR(static_cast<double>(sounding) / c.deviceRate, c.seconds, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Rates, StreamMixerRateTest,
                         ::testing::Values(RateCase{44100, 1, 1}, RateCase{44100, 2, 0.5},
                                           RateCase{48000, 1, 1}, RateCase{22050, 0.5f, 2}));

// Stopped, a slot falls silent; started again, its stream plays from the start.
TEST(StreamMixer, StopSilencesAndPlayStartsOver) {
  engine::Assets assets;
  art::RegisterSounds(assets);
  const engine::AudioClip& clip = *assets.clip(art::sound::kMenuMusic);
  StreamMixer mixer({});
  const auto stream = clip.stream();
  const int slot = mixer.Acquire();
  mixer.Play(slot, *stream, clip, 1, true, MIX_MAX_VOLUME);
  const auto first = Hear(mixer, 4410);
  mixer.Stop(slot);
  const auto stopped = Hear(mixer, 4410);
  EXPECT_TRUE(std::all_of(stopped.begin(), stopped.end(), [](Sint16 s) { return s == 0; }));
  mixer.Play(slot, *stream, clip, 1, true, MIX_MAX_VOLUME);
  EXPECT_EQ(Hear(mixer, 4410), first);
}

}  // namespace
}  // namespace frontend
