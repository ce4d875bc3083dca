#include "art/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "art/names.h"
#include "engine/assets.h"

namespace art {
namespace {

using namespace sound;

engine::Assets& Clips() {
  static engine::Assets* assets = [] {
    auto* a = new engine::Assets();
    RegisterSounds(*a);
    return a;
  }();
  return *assets;
}

// Each clip synthesised once for the whole file.
const std::vector<float>& Samples(const std::string& name) {
  static std::map<std::string, std::vector<float>> made;
  auto it = made.find(name);
  if (it == made.end()) it = made.emplace(name, Clips().clip(name)->synthesize()).first;
  return it->second;
}

double Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s)
    sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(s.size()));
}

class ClipTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ClipTest, HasItsDeclaredLengthIsAudibleAndNeverClips) {
  const engine::AudioClip* clip = Clips().clip(GetParam());
  ASSERT_NE(clip, nullptr);
  ASSERT_TRUE(clip->synthesize);
  const std::vector<float>& s = Samples(GetParam());
  EXPECT_EQ(s.size(), static_cast<std::size_t>(std::lround(clip->length * clip->sampleRate)) *
                          static_cast<std::size_t>(clip->channels));
  EXPECT_GT(Rms(s), 0.05);
  const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
  EXPECT_GE(*lo, -1.0f);
  EXPECT_LE(*hi, 1.0f);
  EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); }));
}

INSTANTIATE_TEST_SUITE_P(AllClips, ClipTest,
                         ::testing::Values(kClick, kShopBuy, kFailed, kPanel, kSuccess, kWarning,
                                           kEndPanel, kBubble, kMenuMusic, kGameMusic));

TEST(SoundEffects, AreShortAndEndInSilence) {
  for (const char* name : kSoundEffects) {
    const engine::AudioClip* clip = Clips().clip(name);
    EXPECT_LE(clip->length, 2.0f) << name;
    const std::vector<float>& s = Samples(name);
    // The last 5 ms are (nearly) silent, so no effect ends in a click.
    for (std::size_t i = s.size() - 220; i < s.size(); ++i)
      ASSERT_LT(std::abs(s[i]), 0.02f) << name;
  }
}

// Each effect has a character of its own: its loudness over time differs from every other's.
TEST(SoundEffects, SoundDistinctFromEachOther) {
  auto profile = [](const std::vector<float>& s) {
    std::vector<double> bands(32, 0);  // loudness in 32 slices of 20 ms
    for (std::size_t i = 0; i < s.size() && i / 882 < bands.size(); ++i)
      bands[i / 882] += std::abs(s[i]);
    return bands;
  };
  // Zero crossings per second: a rough pitch.
  auto brightness = [](const std::vector<float>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
      n += (s[i - 1] < 0) != (s[i] < 0);
    return n / (static_cast<double>(s.size()) / 44100);
  };
  for (std::size_t a = 0; a < kSoundEffects.size(); ++a) {
    for (std::size_t b = a + 1; b < kSoundEffects.size(); ++b) {
      const auto& sa = Samples(kSoundEffects[a]);
      const auto& sb = Samples(kSoundEffects[b]);
      const auto pa = profile(sa), pb = profile(sb);
      double diff = 0, total = 0;
      for (std::size_t i = 0; i < pa.size(); ++i) {
        diff += std::abs(pa[i] - pb[i]);
        total += pa[i] + pb[i];
      }
      const double pitchRatio = brightness(sa) / brightness(sb);
      EXPECT_TRUE(diff / total > 0.25 || pitchRatio > 1.3 || pitchRatio < 1 / 1.3)
          << kSoundEffects[a] << " and " << kSoundEffects[b] << " sound alike";
    }
  }
}

class MusicTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MusicTest, LoopsSeamlessly) {
  const engine::AudioClip* clip = Clips().clip(GetParam());
  ASSERT_EQ(clip->channels, 2);
  EXPECT_GE(clip->length, 16.0f);
  EXPECT_LE(clip->length, 30.0f);
  const std::vector<float>& s = Samples(GetParam());
  // The jump from the last frame back to the first is no larger than the steps inside.
  std::vector<float> steps;
  for (std::size_t i = 2; i < s.size(); i += 2)
    steps.push_back(std::abs(s[i] - s[i - 2]));
  std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
  const float large = steps[steps.size() * 999 / 1000];
  for (std::size_t ch = 0; ch < 2; ++ch) {
    EXPECT_LE(std::abs(s[ch] - s[s.size() - 2 + ch]), large) << "channel " << ch;
  }
  // And the loop does not start or end in silence: it runs on.
  auto rms = [&](std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i)
      sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(count));
  };
  EXPECT_GT(rms(0, 8820), 0.02);
  EXPECT_GT(rms(s.size() - 8820, 8820), 0.02);
}

// The stream is what the player hears: played across the loop's end (twice, in pieces that
// end anywhere), and again after a rewind, it gives the whole loop's samples, so the join has
// no click and the tails that ring past the end carry on into the next round.
TEST_P(MusicTest, StreamRepeatsTheWholeLoopsSamples) {
  const engine::AudioClip* clip = Clips().clip(GetParam());
  ASSERT_TRUE(clip->stream);
  const std::vector<float>& whole = Samples(GetParam());
  const std::unique_ptr<engine::SampleStream> stream = clip->stream();
  auto play = [&](std::size_t frames) {
    std::vector<float> out(frames * 2);
    for (std::size_t at = 0, piece = 1; at < out.size(); piece = piece * 7 % 4093) {
      const std::size_t n = std::min(out.size() - at, (piece + 1) * 2);
      stream->Render(std::span(out).subspan(at, n));
      at += n;
    }
    return out;
  };
  auto mismatches = [&](const std::vector<float>& heard) {
    std::size_t bad = 0;
    for (std::size_t i = 0; i < heard.size(); ++i)
      bad += std::abs(heard[i] - whole[i % whole.size()]) > 1e-6f;
    return bad;
  };
  EXPECT_EQ(mismatches(play(whole.size() + 44100)), 0u);  // first round and into the second
  stream->Rewind();
  EXPECT_EQ(mismatches(play(44100)), 0u);
}

INSTANTIATE_TEST_SUITE_P(Loops, MusicTest, ::testing::Values(kMenuMusic, kGameMusic));

}  // namespace
}  // namespace art
