#include "frontend/mixer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <thread>

#include "driver_session.h"
#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/game_object.h"

namespace frontend {
namespace {

constexpr int kRate = 44100;

// A clip of a pure tone.
engine::AudioClip Tone(const char* name, float hz, float seconds, float amplitude) {
  engine::AudioClip clip;
  clip.name = name;
  clip.length = seconds;
  clip.synthesize = [=] {
    std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i) {
      s[i] = amplitude * std::sin(2 * 3.14159265f * hz * static_cast<float>(i) / kRate);
    }
    return s;
  };
  return clip;
}

// The same tone as an endless stream (played as the music is).
class ToneStream final : public engine::SampleStream {
 public:
  ToneStream(float hz, float amplitude) : hz_(hz), amplitude_(amplitude) {}
  void Rewind() override { at_ = 0; }
  void Render(std::span<float> out) override {
    for (float& s : out)
      s = amplitude_ * std::sin(2 * 3.14159265f * hz_ * static_cast<float>(at_++) / kRate);
  }

 private:
  float hz_, amplitude_;
  std::size_t at_ = 0;
};

engine::AudioClip StreamedTone(const char* name, float hz, float seconds, float amplitude) {
  engine::AudioClip clip = Tone(name, hz, seconds, amplitude);
  clip.stream = [=] { return std::make_unique<ToneStream>(hz, amplitude); };
  return clip;
}

// What the mixer played, as SDL's disk audio driver wrote it (16-bit stereo).
struct Heard {
  std::vector<std::int16_t> left;
  // The first and last frame louder than `floor`, or -1.
  long First(int floor) const {
    for (std::size_t i = 0; i < left.size(); ++i)
      if (std::abs(left[i]) > floor) return static_cast<long>(i);
    return -1;
  }
  long Last(int floor) const {
    for (std::size_t i = left.size(); i-- > 0;)
      if (std::abs(left[i]) > floor) return static_cast<long>(i);
    return -1;
  }
  int Peak() const {
    int p = 0;
    for (auto s : left)
      p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
  }
  int Crossings(long from, long to) const {
    int n = 0;
    for (long i = from + 1; i <= to; ++i)
      if ((left[static_cast<std::size_t>(i - 1)] < 0) != (left[static_cast<std::size_t>(i)] < 0))
        ++n;
    return n;
  }
};

// An engine with one audio source, a mixer on the disk driver and a real-time frame loop.
class MixerTest : public ::testing::Test {
 protected:
  MixerTest() : file_(dir_.path() / "heard.raw"), engine_(Options()) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    clip_ = engine_.assets().AddClip(Tone("A440", 440, 0.25f, 0.5f));
    streamed_ = engine_.assets().AddClip(StreamedTone("Streamed A440", 440, 0.25f, 0.5f));
    engine::GameObject& o = engine_.world().CreateObject("Speaker");
    source_ = &o.AddComponent<engine::AudioSource>();
    source_->clip = clip_;
  }

  static engine::Engine::Options Options() {
    engine::Engine::Options o;
    o.echoLog = false;
    o.httpWorkers = 1;
    return o;
  }

  void StartMixer() {
    mixer_ = std::make_unique<Mixer>(engine_);
    ASSERT_TRUE(mixer_->ok());
    ASSERT_EQ(mixer_->bank()->Streams(*source_->clip), source_->clip == streamed_);
    if (source_->clip == streamed_) {
      mixer_->bank()->Stream(*streamed_);
    } else {
      mixer_->bank()->Get(*source_->clip, source_->pitch);
    }
    mixer_->bank()->WaitIdle();
  }
  // Runs frames in real time for `seconds`, and on until the device has written that much
  // sound too: on a loaded machine its thread falls behind the clock, and closing the mixer
  // drops whatever it has not written yet.
  void Run(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto target = Written() + static_cast<std::uintmax_t>(seconds * kRate * 4);
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    const auto deadline = end + std::chrono::seconds(10);
    while ((Clock::now() < end || Written() < target) && Clock::now() < deadline) {
      engine_.Step(0.01);
      mixer_->Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Bytes of 16-bit stereo the disk driver has written so far.
  std::uintmax_t Written() const {
    std::error_code error;
    const auto size = std::filesystem::file_size(file_, error);
    return error ? 0 : size;
  }
  Heard Close() {
    mixer_.reset();
    std::ifstream in(file_, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Heard h;
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data());
    for (std::size_t i = 0; i + 1 < bytes.size() / 2; i += 2)
      h.left.push_back(samples[i]);
    return h;
  }

  testsupport::TempDir dir_;
  std::filesystem::path file_;
  engine::Engine engine_;
  const engine::AudioClip* clip_ = nullptr;
  const engine::AudioClip* streamed_ = nullptr;
  engine::AudioSource* source_ = nullptr;
  std::unique_ptr<Mixer> mixer_;
};

struct LoudnessCase {
  float volume;
  bool mute;
  float expectedPeak;  // of full scale
  bool streamed = false;
};

class MixerLoudnessTest : public MixerTest, public ::testing::WithParamInterface<LoudnessCase> {};

TEST_P(MixerLoudnessTest, PlayedClipIsHeardOnceAtTheSourcesVolume) {
  source_->volume = GetParam().volume;
  source_->mute = GetParam().mute;
  if (GetParam().streamed) source_->clip = streamed_;
  StartMixer();
  Run(0.1);
  source_->Play();
  Run(0.5);
  const Heard h = Close();
  if (GetParam().expectedPeak == 0) {
    EXPECT_LT(h.Peak(), 50);
    return;
  }
  EXPECT_NEAR(h.Peak() / 32767.0, GetParam().expectedPeak, 0.06);
  const long first = h.First(300), last = h.Last(300);
  ASSERT_GE(first, 0);
  EXPECT_NEAR(static_cast<double>(last - first) / kRate, 0.25, 0.02);  // once, not looped
  // A 440 Hz tone crosses zero 880 times a second.
  EXPECT_NEAR(h.Crossings(first, last), 880 * 0.25, 12);
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, MixerLoudnessTest,
    ::testing::Values(LoudnessCase{1, false, 0.5f}, LoudnessCase{0.5f, false, 0.25f},
                      LoudnessCase{1, true, 0}, LoudnessCase{1, false, 0.5f, true},
                      LoudnessCase{0.5f, false, 0.25f, true}, LoudnessCase{1, true, 0, true}));

TEST_F(MixerTest, LoopingSourcePlaysUntilStopped) {
  source_->loop = true;
  StartMixer();
  source_->Play();
  Run(0.6);
  source_->Stop();
  Run(0.3);
  const Heard h = Close();
  const long first = h.First(300), last = h.Last(300);
  ASSERT_GE(first, 0);
  EXPECT_NEAR(static_cast<double>(last - first) / kRate, 0.6, 0.08);
}

// A streamed loop runs on past its clip's length, holds still while paused and stops when
// stopped.
TEST_F(MixerTest, StreamedLoopPausesAndStops) {
  source_->clip = streamed_;
  source_->loop = true;
  StartMixer();
  source_->Play();
  Run(0.6);
  source_->Pause();
  Run(0.4);
  source_->UnPause();
  Run(0.3);
  source_->Stop();
  Run(0.3);
  const Heard h = Close();
  const long first = h.First(300), last = h.Last(300);
  ASSERT_GE(first, 0);
  EXPECT_NEAR(static_cast<double>(last - first) / kRate, 1.3, 0.15);
  long quiet = 0;  // the pause: the longest run of silence inside
  for (long i = first, run = 0; i <= last; ++i) {
    run = std::abs(h.left[static_cast<std::size_t>(i)]) > 300 ? 0 : run + 1;
    quiet = std::max(quiet, run);
  }
  EXPECT_NEAR(static_cast<double>(quiet) / kRate, 0.4, 0.1);
  // It sounded all the while it was not paused, the tone unbroken: 880 crossings a second.
  const double sounding = static_cast<double>(last - first - quiet) / kRate;
  EXPECT_NEAR(h.Crossings(first, last), 880 * sounding, 20);
}

TEST_F(MixerTest, PitchTwoPlaysAnOctaveHigherInHalfTheTime) {
  source_->pitch = 2;
  StartMixer();
  source_->Play();
  Run(0.4);
  const Heard h = Close();
  const long first = h.First(300), last = h.Last(300);
  ASSERT_GE(first, 0);
  EXPECT_NEAR(static_cast<double>(last - first) / kRate, 0.125, 0.015);
  EXPECT_NEAR(h.Crossings(first, last), 1760 * 0.125, 12);
}

TEST_F(MixerTest, WithoutAnAudioDeviceTheGameRunsSilentAndSaysSoOnce) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Mixer mixer(engine_);
  EXPECT_FALSE(mixer.ok());
  source_->Play();
  engine_.Step(0.01);
  mixer.Update();
  int told = 0;
  for (const auto& line : engine_.log().Last(100))
    if (line.text.find("runs silent") != std::string::npos) ++told;
  EXPECT_EQ(told, 1);
}

// What a piece of code writes to the standard error stream.
template <class Fn>
std::string StandardErrorOf(const std::filesystem::path& file, Fn&& fn) {
  std::fflush(stderr);
  const int saved = dup(2);
  const int into = open(file.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  dup2(into, 2);
  close(into);
  fn();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(MixerTest, AFailingAlsaDeviceLeavesOnlyTheGamesOwnLine) {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW);
  if (alsa == nullptr) GTEST_SKIP() << "no ALSA library on this system";
  dlclose(alsa);
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "hw:97", 1);  // a card no machine has
  std::string printed = StandardErrorOf(dir_.path() / "stderr.txt", [&] {
    Mixer mixer(engine_);
    EXPECT_FALSE(mixer.ok());
  });
  unsetenv("AUDIODEV");
  EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
  EXPECT_TRUE(engine_.log().Contains("the game runs silent"));
}

// A streamed clip is never made whole on a 16-bit device (the usual one), only its stream; a
// device of another format gets the whole clip, converted.
struct BankCase {
  SDL_AudioFormat format;
  bool streamed;
};

class ClipBankStreamTest : public MixerTest, public ::testing::WithParamInterface<BankCase> {};

TEST_P(ClipBankStreamTest, MakesTheStreamOrTheWholeClip) {
  StartMixer();  // an open device, for the chunks
  engine::Assets assets;
  std::atomic<int> synthesised{0};
  engine::AudioClip music = StreamedTone("Music", 440, 0.1f, 0.5f);
  music.synthesize = [&] {
    ++synthesised;
    return std::vector<float>(4410, 0.25f);
  };
  const engine::AudioClip* clip = assets.AddClip(music);
  ClipBank bank({kRate, GetParam().format, 2});
  bank.Prepare(assets);
  bank.WaitIdle();
  EXPECT_EQ(bank.Streams(*clip), GetParam().streamed);
  EXPECT_EQ(bank.Stream(*clip) != nullptr, GetParam().streamed);
  EXPECT_EQ(synthesised.load(), GetParam().streamed ? 0 : 1);
  if (!GetParam().streamed) {
    EXPECT_NE(bank.Get(*clip, 1), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ClipBankStreamTest,
                         ::testing::Values(BankCase{AUDIO_S16SYS, true},
                                           BankCase{AUDIO_F32SYS, false}));

struct ConvertCase {
  int channels;
  float pitch;
  std::size_t bytes;  // 16-bit stereo at 44.1 kHz
};

class ClipConvertTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ClipConvertTest, ConvertsToTheDeviceFormatResampledForPitch) {
  const ConvertCase& c = GetParam();
  const std::vector<float> frames(static_cast<std::size_t>(4410 * c.channels), 0.25f);
  const auto bytes = ClipBank::Convert(frames, c.channels, kRate, c.pitch, {});
  EXPECT_NEAR(static_cast<double>(bytes.size()), static_cast<double>(c.bytes),
              static_cast<double>(c.bytes) * 0.01 + 8);
}

INSTANTIATE_TEST_SUITE_P(Formats, ClipConvertTest,
                         ::testing::Values(ConvertCase{1, 1, 4410 * 4}, ConvertCase{2, 1, 4410 * 4},
                                           ConvertCase{1, 2, 2205 * 4},
                                           ConvertCase{1, 0.5f, 8820 * 4}));

// Samples reach the device with their values: mono to both sides, stereo sides kept apart,
// loud samples clipped, the same for the common 16-bit device and for one SDL converts to.
TEST(ClipConvert, KeepsEachSidesSamplesAndClips) {
  const std::vector<float> mono{0, 0.5f, -1, 2};
  const std::vector<float> stereo{0.5f, -0.5f, 1, -3};
  auto s16 = [](const std::vector<Uint8>& bytes) {
    std::vector<Sint16> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
  };
  EXPECT_EQ(s16(ClipBank::Convert(mono, 1, kRate, 1, {})),
            (std::vector<Sint16>{0, 0, 16383, 16383, -32767, -32767, 32767, 32767}));
  EXPECT_EQ(s16(ClipBank::Convert(stereo, 2, kRate, 1, {})),
            (std::vector<Sint16>{16383, -16383, 32767, -32767}));
  ClipBank::DeviceFormat floats{kRate, AUDIO_F32SYS, 2};
  const auto f32 = ClipBank::Convert(stereo, 2, kRate, 1, floats);
  ASSERT_EQ(f32.size(), 4 * sizeof(float));
  float first = 0;
  std::memcpy(&first, f32.data(), sizeof first);
  EXPECT_FLOAT_EQ(first, 0.5f);
}

}  // namespace
}  // namespace frontend
