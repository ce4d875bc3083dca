#include "scenes/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "scenes/tuning.h"

namespace scenes {
namespace {

double Linear(float c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(engine::Color c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double Contrast(engine::Color a, engine::Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

using Matrix = std::array<std::array<double, 3>, 3>;
// Colour-vision deficiency simulation at full severity (Machado, Oliveira and Fernandes 2009).
const Matrix kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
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
    rgb[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
  }
  const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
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

TEST(Palette, EveryInkIsReadableOnTheWordBackground) {
  for (const auto& p : GamePalette()) {
    EXPECT_GE(Contrast(p.color, kWordBackground), 4.5) << p.colorName;
  }
}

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
