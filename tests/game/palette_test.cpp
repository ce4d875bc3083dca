/*
 * Measures the game's colours against numeric rules for readability and distinctness, and checks
 * the default mode settings. Colour channels are made linear, passed through a matrix that
 * imitates a colour-vision deficiency, converted to CIELAB, and compared pair by pair, either by
 * straight-line distance or by CIEDE2000. The palette tests then apply these helpers to what
 * GamePalette() returns. The CIEDE2000 helper has a test of its own with reference pairs, since
 * the list of colours that need symbols depends on its exact values.
 */
#include "scenes/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <utility>

#include "art/names.h"
#include "scenes/tuning.h"

namespace scenes {
namespace {

// Undoes the sRGB encoding of one channel in the range 0 to 1. Dark values use a straight line,
// the rest a power curve: 0.5 gives (0.555 / 1.055)^2.4, about 0.214.
double Linear(float c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(engine::Color c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

// Taking the larger luminance as numerator makes the argument order irrelevant. The 0.05 also
// keeps the divisor above zero: black against white gives 1.05 / 0.05 = 21.
double Contrast(engine::Color a, engine::Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

using Matrix = std::array<std::array<double, 3>, 3>;
// Colour-vision deficiency simulation at full severity (Machado, Oliveira and Fernandes 2009).
const Matrix kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
// Each row holds the weights of linear red, green and blue for one output channel. The rows sum to
// 1 within rounding, so greys stay grey.
const Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                             {0.114503, 0.786281, 0.099216},
                             {-0.003882, -0.048116, 1.051998}}};
const Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                               {0.280085, 0.672501, 0.047413},
                               {-0.011820, 0.042940, 0.968881}}};
const Matrix kTritanopia = {{{1.255528, -0.076749, -0.178779},
                             {-0.078411, 0.930809, 0.147602},
                             {0.004733, 0.691367, 0.303900}}};

std::array<double, 3> Lab(engine::Color c, const Matrix& m) {
  const double in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
  double rgb[3];
  for (int i = 0; i < 3; ++i) {
    // The matrices contain negative weights and so can leave the valid range: pure blue under
    // protanopia gives red -0.204868, which becomes 0. The input must be linear, not encoded,
    // channels.
    rgb[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
  }
  // Dividing by the white point makes x, y and z all about 1 for white, which gives L near 100 and
  // a and b near 0.
  const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
  // The straight segment replaces the cube root near zero. For black, f(0) = 16/116, so L = 116 *
  // 16/116 - 16 = 0.
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

using LabColor = std::array<double, 3>;

double Degrees(double radians) {
  return radians * 180 / std::numbers::pi;
}
double Radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

// CIEDE2000 colour difference (Sharma, Wu and Dalal 2005), reference weights kL = kC = kH = 1.
double Ciede2000(const LabColor& x, const LabColor& y) {
  const double c1 = std::hypot(x[1], x[2]), c2 = std::hypot(y[1], y[2]);
  const double cMean7 = std::pow((c1 + c2) / 2, 7);
  // Stretches the a axis for weak colours: g is 0.5 at zero chroma, so a grows by half, and falls
  // towards 0 as chroma rises.
  const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
  const double a1 = (1 + g) * x[1], a2 = (1 + g) * y[1];
  const double c1p = std::hypot(a1, x[2]), c2p = std::hypot(a2, y[2]);
  // Hue in degrees from 0 up to 360. atan2 returns negative angles for negative b, so a full turn
  // is added; a colour with no chroma gets 0.
  auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    const double h = Degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(x[2], a1), h2 = hue(y[2], a2);
  // A grey has no hue, so the hue difference is 0 here. hMean then stays the plain sum, which is
  // the other colour's hue because the grey's is 0.
  const bool achromatic = c1p * c2p == 0;
  double dh = achromatic ? 0 : h2 - h1;
  // Goes the short way round the circle: hues 350 and 10 differ by -340, which becomes 20.
  if (dh > 180) dh -= 360;
  if (dh < -180) dh += 360;
  const double dL = y[0] - x[0], dC = c2p - c1p;
  const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2));
  const double lMean = (x[0] + y[0]) / 2, cpMean = (c1p + c2p) / 2;
  double hMean = h1 + h2;
  // The mean must also lie on the short arc. Hues 350 and 10 sum to 360, giving (360 - 360) / 2 =
  // 0 and not 180.
  if (!achromatic) {
    if (std::abs(h1 - h2) <= 180)
      hMean /= 2;
    else
      hMean = hMean < 360 ? (hMean + 360) / 2 : (hMean - 360) / 2;
  }
  const double t = 1 - 0.17 * std::cos(Radians(hMean - 30)) + 0.24 * std::cos(Radians(2 * hMean)) +
                   0.32 * std::cos(Radians(3 * hMean + 6)) -
                   0.20 * std::cos(Radians(4 * hMean - 63));
  const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
  const double cp7 = std::pow(cpMean, 7);
  const double rC = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7)));
  const double sL = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
  const double sC = 1 + 0.045 * cpMean, sH = 1 + 0.015 * cpMean * t;
  // Couples the chroma and hue differences for strong colours around hue 275, so the signs of dC
  // and dH matter in the final sum.
  const double rT = -std::sin(Radians(2 * dTheta)) * rC;
  const double l = dL / sL, c = dC / sC, h = dH / sH;
  return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

TEST(Palette, ColourDifferenceMatchesPublishedReferencePairs) {
  struct Case {
    LabColor a, b;
    double expected;
  };
  // The fourth pair has hues near 90 and 270, just over 180 apart, so it depends on the wraparound
  // branches. Each pair is also measured in reverse, as the difference must be symmetric.
  for (const Case& c : {Case{{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
                        Case{{50, 2.5, 0}, {50, 3.2592, 0.3350}, 1.0000},
                        Case{{50, 2.5, 0}, {73, 25, -18}, 27.1492},
                        Case{{50, -0.001, 2.49}, {50, 0.0011, -2.49}, 4.7461},
                        Case{{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644}}) {
    EXPECT_NEAR(Ciede2000(c.a, c.b), c.expected, 1e-4);
    EXPECT_NEAR(Ciede2000(c.b, c.a), c.expected, 1e-4);
  }
}

// Under full protanopia, deuteranopia and tritanopia, inks closer than CIEDE2000 10 are not
// reliably told apart: these pairs rely on the Symbols setting (docs/TUNING.md has the table).
// Every other pair must stay at 10 or more.
TEST(Palette, OnlyTheDocumentedPairsNeedSymbolsUnderColourVisionDeficiencies) {
  const std::set<std::string> needSymbols = {
      "protanopia: Red-Brown",       "protanopia: Blue-Purple", "deuteranopia: Red-Brown",
      "deuteranopia: Orange-Yellow", "deuteranopia: Cyan-Pink", "deuteranopia: Blue-Purple",
      "tritanopia: Orange-Pink"};
  const auto palette = GamePalette();
  std::set<std::string> close;
  for (const auto& [name, m] :
       {std::pair{"protanopia", &kProtanopia}, std::pair{"deuteranopia", &kDeuteranopia},
        std::pair{"tritanopia", &kTritanopia}}) {
    for (std::size_t i = 0; i < palette.size(); ++i) {
      for (std::size_t j = i + 1; j < palette.size(); ++j) {
        if (Ciede2000(Lab(palette[i].color, *m), Lab(palette[j].color, *m)) < 10) {
          close.insert(std::string(name) + ": " + palette[i].colorName + "-" +
                       palette[j].colorName);
        }
      }
    }
  }
  // Equality works both ways: a new close pair fails, and so does a listed pair that has moved
  // apart. The names follow palette order, so reordering the entries can turn a pair's name round.
  EXPECT_EQ(close, needSymbols);
}

TEST(Palette, EveryColourHasItsOwnSymbol) {
  std::set<std::string> symbols(art::kSymbols.begin(), art::kSymbols.end());
  EXPECT_EQ(symbols.size(), art::kSymbols.size());
  // The range alone does not stop two entries from sharing an id; the next test checks that.
  for (const auto& p : GamePalette()) {
    EXPECT_GE(p.colorId, 1) << p.colorName;
    EXPECT_LE(p.colorId, art::kSymbolCount) << p.colorName;
  }
}

TEST(Palette, EnoughUniqueEntriesForTheLargestGrid) {
  const auto palette = GamePalette();
  EXPECT_GE(palette.size(), 8u);   // difficulty can reach 8 colours
  EXPECT_LE(palette.size(), 10u);  // ...and the pool holds 10 cells
  std::set<std::string> names;
  std::set<int> ids;
  for (const auto& p : palette) {
    names.insert(p.colorName);
    ids.insert(p.colorId);
  }
  EXPECT_EQ(names.size(), palette.size());
  EXPECT_EQ(ids.size(), palette.size());
}

// 4.5 is the WCAG minimum contrast for normal-sized text.
TEST(Palette, EveryInkIsReadableOnTheWordBackground) {
  for (const auto& p : GamePalette()) {
    EXPECT_GE(Contrast(p.color, kWordBackground), 4.5) << p.colorName;
  }
}

// Uses plain CIELAB distance, a different scale from the CIEDE2000 limit above, so a pair can pass
// 12 here and still be listed there as needing symbols. Normal vision goes through the same code
// with the identity matrix.
TEST(Palette, InksStayApartForCommonColourVisionDeficiencies) {
  const auto palette = GamePalette();
  struct Vision {
    const char* name;
    const Matrix* m;
    double minimum;
  };
  for (const Vision& v :
       {Vision{"normal", &kIdentity, 20}, Vision{"protanopia", &kProtanopia, 12},
        Vision{"deuteranopia", &kDeuteranopia, 12}, Vision{"tritanopia", &kTritanopia, 12}}) {
    for (std::size_t i = 0; i < palette.size(); ++i) {
      for (std::size_t j = i + 1; j < palette.size(); ++j) {
        EXPECT_GE(Distance(Lab(palette[i].color, *v.m), Lab(palette[j].color, *v.m)), v.minimum)
            << palette[i].colorName << " and " << palette[j].colorName << " under " << v.name;
      }
    }
  }
}

// A mode's number doubles as its index in the tuning array, so the entries must keep the order of
// the enum.
TEST(Tuning, OneAssetPerModeInModeOrderWithAPositiveTime) {
  const auto tuning = DefaultTuning();
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(static_cast<int>(tuning[static_cast<std::size_t>(m)].gameMode), m);
    EXPECT_GT(tuning[static_cast<std::size_t>(m)].questionChangeInterval, 0);
  }
  EXPECT_EQ(tuning[2].mistakeCount, 3);
}

}  // namespace
}  // namespace scenes
