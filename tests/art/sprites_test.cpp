/*
 * Rasterises each registered sprite once, then lets the tests read the stored surfaces pixel by
 * pixel to judge coverage, likeness, whiteness and tiling. The suite setup must have run before
 * any picture is fetched, because the fixture's static pointers are null until then. Tests share
 * those surfaces and only read them, so their order does not matter. The last test needs no
 * sprites: it computes contrast ratios from the theme colours alone.
 */
#include "art/sprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "art/names.h"
#include "art/theme.h"
#include "engine/assets.h"
#include "frontend/sprite_cache.h"

namespace art {
namespace {

// Every sprite rasterised once at its natural size, shared by the tests of this file.
class SpritesTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, since rasterising for each test would repeat the
  // same work. Natural sizes are cut to whole pixels here, and the size checks below use the same
  // cast.
  static void SetUpTestSuite() {
    assets_ = new engine::Assets();
    RegisterSprites(*assets_);
    pictures_ = new std::map<std::string, frontend::SurfaceHandle>();
    for (const auto& [name, sprite] : assets_->sprites()) {
      (*pictures_)[name] = frontend::RasteriseSvg(sprite->svg, static_cast<int>(sprite->size.x),
                                                  static_cast<int>(sprite->size.y));
    }
  }
  static void TearDownTestSuite() {
    delete pictures_;
    delete assets_;
  }

  // The map keeps ownership, so callers must not free the surface. A name that was not registered
  // gets a default handle through operator[] instead of an exception.
  static SDL_Surface* Picture(const std::string& name) { return (*pictures_)[name].get(); }
  static std::uint32_t Pixel(SDL_Surface* s, int x, int y) {
    // The pitch counts bytes per row and may include padding, so it is divided by the 4 bytes of a
    // pixel. With a pitch of 400, the pixel at x 3, y 2 has index 800 / 4 + 3 = 203.
    return static_cast<const std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x];
  }
  // The share of pixels with some ink.
  static double Covered(SDL_Surface* s) {
    // The top byte is taken as alpha, and only values from 17 up count, so a faint haze does not
    // pass for a drawing.
    long n = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        n += (Pixel(s, x, y) >> 24) > 16 ? 1 : 0;
    return static_cast<double>(n) / (s->w * s->h);
  }
  // Mean absolute difference of two same-sized pictures, per channel, 0..255.
  static double Difference(SDL_Surface* a, SDL_Surface* b) {
    // The loops follow the size of the first picture, so the second must be at least as large.
    double sum = 0;
    for (int y = 0; y < a->h; ++y) {
      for (int x = 0; x < a->w; ++x) {
        const std::uint32_t p = Pixel(a, x, y), q = Pixel(b, x, y);
        // The shifts 0, 8, 16 and 24 take in alpha too, hence the 4 in the divisor. Pictures that
        // differ by 40 in one channel everywhere score 40 / 4 = 10.
        for (int shift = 0; shift < 32; shift += 8)
          sum += std::abs(static_cast<int>((p >> shift) & 0xFF) -
                          static_cast<int>((q >> shift) & 0xFF));
      }
    }
    return sum / (a->w * a->h * 4.0);
  }

  static engine::Assets* assets_;
  static std::map<std::string, frontend::SurfaceHandle>* pictures_;
};

engine::Assets* SpritesTest::assets_ = nullptr;
std::map<std::string, frontend::SurfaceHandle>* SpritesTest::pictures_ = nullptr;

TEST_F(SpritesTest, EverySpriteParsesAndDrawsSomething) {
  // Without a lower bound, an empty registry would let the loop below pass with nothing checked.
  ASSERT_GT(assets_->sprites().size(), 60u);
  for (const auto& [name, sprite] : assets_->sprites()) {
    SDL_Surface* s = Picture(name);
    // Must be an assertion that stops the test, as the next lines read through the pointer.
    ASSERT_NE(s, nullptr) << name << " does not parse";
    EXPECT_EQ(s->w, static_cast<int>(sprite->size.x)) << name;
    EXPECT_EQ(s->h, static_cast<int>(sprite->size.y)) << name;
    EXPECT_GT(Covered(s), 0.05) << name << " is (nearly) empty";
  }
}

TEST_F(SpritesTest, EveryNameTheScenesUseIsRegistered) {
  std::vector<std::string> names(kStatIcons.begin(), kStatIcons.end());
  names.insert(names.end(), kMedals.begin(), kMedals.end());
  names.insert(names.end(), kAvatars.begin(), kAvatars.end());
  for (const char* n : {kCellFace,
                        kTitleBanner,
                        kMenuPattern,
                        kMusicOn,
                        kMusicOff,
                        kSoundOn,
                        kSoundOff,
                        kVibrationOn,
                        kVibrationOff,
                        kNotificationOn,
                        kNotificationOff,
                        kHeart,
                        kHeartSlot,
                        kPause,
                        kPlay,
                        kRetry,
                        kHome,
                        kBack,
                        kClose,
                        kSettings,
                        kProfile,
                        kLeaderboard,
                        kTutorial,
                        kArrowLeft,
                        kArrowRight,
                        kShare,
                        kStar,
                        kModePractice,
                        kModeSpeed,
                        kModeSurvival,
                        kTune,
                        kWatchAd,
                        kSpeechBubble,
                        kSparkle}) {
    // Single names join the icon, medal and avatar lists, so one loop can look them all up and
    // report each missing one.
    names.emplace_back(n);
  }
  for (const std::string& n : names)
    EXPECT_NE(assets_->sprite(n), nullptr) << n;
  // Index 13 still has its own avatar, while 14 and -1 both give the first one. Wrapping round
  // would have turned -1 into the last avatar, so this pins a fallback.
  EXPECT_EQ(AvatarSprite(13), std::string("Avatar13"));
  EXPECT_EQ(AvatarSprite(14), std::string("Avatar0"));
  EXPECT_EQ(AvatarSprite(-1), std::string("Avatar0"));
}

TEST_F(SpritesTest, AvatarsAreDistinctFromEachOther) {
  for (int i = 0; i < kAvatarCount; ++i) {
    // Starting at i + 1 visits each pair once and never compares a picture with itself, which
    // would score 0. Four avatars would give 6 pairs.
    for (int j = i + 1; j < kAvatarCount; ++j) {
      EXPECT_GT(Difference(Picture(kAvatars[static_cast<std::size_t>(i)]),
                           Picture(kAvatars[static_cast<std::size_t>(j)])),
                12)
          << "avatars " << i << " and " << j << " look alike";
    }
  }
}

TEST_F(SpritesTest, SwitchIconsLookDifferentOnAndOff) {
  const std::pair<const char*, const char*> pairs[] = {{kMusicOn, kMusicOff},
                                                       {kSoundOn, kSoundOff},
                                                       {kVibrationOn, kVibrationOff},
                                                       {kNotificationOn, kNotificationOff}};
  for (const auto& [on, off] : pairs)
    EXPECT_GT(Difference(Picture(on), Picture(off)), 8) << on;
}

TEST_F(SpritesTest, LineIconsAreWhiteSoThatImagesCanTintThem) {
  for (const char* name : {kPause, kSettings, kClose, kMusicOn, kShare}) {
    SDL_Surface* s = Picture(name);
    for (int y = 0; y < s->h; ++y) {
      for (int x = 0; x < s->w; ++x) {
        const std::uint32_t p = Pixel(s, x, y);
        // Only fully opaque pixels are held to pure white. Soft edges are passed over, as their
        // colour bytes may differ.
        if ((p >> 24) == 255) {
          ASSERT_EQ(p & 0xFFFFFFu, 0xFFFFFFu) << name << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(SpritesTest, MenuPatternRepeatsEveryPeriod) {
  SDL_Surface* s = Picture(kMenuPattern);
  EXPECT_EQ(s->w, static_cast<int>(kMenuPatternPeriod));
  // Opaque, so it can stand as the whole background.
  for (int y = 0; y < s->h; y += 7)
    for (int x = 0; x < s->w; x += 7)
      ASSERT_EQ(Pixel(s, x, y) >> 24, 255u);
  // The first and last rows (and columns) meet: they differ no more than neighbouring rows do.
  auto rowDiff = [&](int a, int b) {
    // Compares the lowest byte only, one channel being enough to show a seam.
    double d = 0;
    for (int x = 0; x < s->w; ++x)
      d += std::abs(static_cast<int>(Pixel(s, x, a) & 0xFF) -
                    static_cast<int>(Pixel(s, x, b) & 0xFF));
    return d / s->w;
  };
  auto colDiff = [&](int a, int b) {
    double d = 0;
    for (int y = 0; y < s->h; ++y)
      d += std::abs(static_cast<int>(Pixel(s, a, y) & 0xFF) -
                    static_cast<int>(Pixel(s, b, y) & 0xFF));
    return d / s->h;
  };
  // The step across the seam is measured against an ordinary step inside the picture, with 1 level
  // of slack. If rows 0 and 1 differ by 2.5 on average, the last and first may differ by up to
  // 3.5.
  EXPECT_LE(rowDiff(s->h - 1, 0), rowDiff(0, 1) + 1);
  EXPECT_LE(colDiff(s->w - 1, 0), colDiff(0, 1) + 1);
}

// Relative luminance and contrast as WCAG defines them.
double Luminance(engine::Color c) {
  // Undoes the gamma curve before the channels are weighted; components are expected in 0..1. The
  // weights add up to 1, so white gives 1 and black 0.
  auto lin = [](float v) { return v <= 0.03928f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(engine::Color a, engine::Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  // Taking the larger value on top makes the argument order irrelevant. The 0.05 keeps black from
  // dividing by zero: white on black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Theme, EveryInkAndTheTextStayReadableOnTheBackgroundAndPanels) {
  namespace t = theme;
  for (engine::Color ink :
       {t::kInkOrange, t::kInkSkyBlue, t::kInkGreen, t::kInkYellow, t::kInkVermillion, t::kInkPink,
        t::kInkWhite, t::kInkBlue, t::kText, t::kAccent, t::kSuccess, t::kDanger}) {
    // The floor is lower on panels than on the background. The muted colour is held to the
    // background floor only.
    EXPECT_GE(Contrast(ink, t::kBackground), 4.5);
    EXPECT_GE(Contrast(ink, t::kPanel), 3.8);
  }
  EXPECT_GE(Contrast(t::kMuted, t::kBackground), 4.5);
}

}  // namespace
}  // namespace art
