#include "frontend/expected_glyphs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/translator.h"
#include "engine/ui/text.h"
#include "engine/utf.h"
#include "frontend/glyph_cache.h"
#include "frontend/size_tracker.h"

namespace frontend {

namespace {
constexpr std::size_t kLabels = 16;  // labels with expectations at once, more than the game has
constexpr int kScaleSamples = 256;   // across a label's range of animated scales

// The outline width in output pixels, as the label's drawing rounds it.
int OutlinePixels(const engine::Text& text, float unit, float scale) {
  const float pixels = text.outlineColor.a > 0 ? text.outlineWidth * unit * scale : 0;
  return pixels >= 0.5f ? static_cast<int>(std::lround(pixels)) : 0;
}
}  // namespace

ExpectedGlyphs::ExpectedGlyphs() {
  seen_.reserve(kLabels);
  signatures_.reserve(kLabels);
  seenSignatures_.reserve(kLabels);
}

void ExpectedGlyphs::Note(engine::Text& text) {
  if (!text.expected().sources.empty() && seen_.size() < seen_.capacity()) seen_.push_back(&text);
}

std::size_t ExpectedGlyphs::Signature(const engine::Text& text, float unit,
                                      unsigned language) const {
  const engine::Text::Expected& e = text.expected();
  std::size_t h = std::hash<const void*>()(&text);
  for (std::size_t v : {static_cast<std::size_t>(e.serial), static_cast<std::size_t>(language),
                        static_cast<std::size_t>(std::lround(text.fontSize() * unit * 16)),
                        static_cast<std::size_t>(OutlinePixels(text, unit, 1)),
                        static_cast<std::size_t>(text.bold)}) {
    h = HashCombine(h, v);
  }
  return h;
}

void ExpectedGlyphs::Prepare(GlyphCache& glyphs, float unit, engine::Translator& translator,
                             bool scaledTwins, std::uint64_t frame) {
  seenSignatures_.clear();
  for (const engine::Text* text : seen_)
    seenSignatures_.push_back(Signature(*text, unit, translator.version()));
  if (seenSignatures_ != signatures_) {
    // Glyphs the old expectations kept go with the usual trims; the labels' current ones are
    // kept again here, made only where missing.
    glyphs.ReleaseKept();
    for (const engine::Text* text : seen_)
      Make(*text, glyphs, unit, translator, scaledTwins, frame);
    std::swap(signatures_, seenSignatures_);
  }
  seen_.clear();
}

void ExpectedGlyphs::Make(const engine::Text& text, GlyphCache& glyphs, float unit,
                          engine::Translator& translator, bool scaledTwins, std::uint64_t frame) {
  const float natural = text.fontSize() * unit;
  if (natural < 1) return;
  // The (raster size, outline) pairs the label is drawn with: at rest, rastered at its size, and
  // animated, at the stepped size over its own (see UiRenderer::PlaceGlyph).
  struct Size {
    int raster;
    int outline;
    bool rest;
    bool operator==(const Size&) const = default;
  };
  const engine::Text::Expected& e = text.expected();
  std::vector<Size> sizes;
  auto add = [&](Size s) {
    if (s.raster >= 1 && std::find(sizes.begin(), sizes.end(), s) == sizes.end()) {
      sizes.push_back(s);
    }
  };
  // Drawn at its exact size: at rest, when first seen opening (nothing tells yet that it
  // animates) and while it moves less than the half pixel that counts as a change.
  for (const float scale : {1.0f, e.smallestScale}) {
    for (const float drift : {-0.5f, 0.0f, 0.5f}) {
      add({static_cast<int>(std::lround(natural * scale + drift)),
           OutlinePixels(text, unit, scale + drift / natural), true});
    }
  }
  for (int i = 0; i <= kScaleSamples; ++i) {
    const float scale = e.smallestScale +
                        (e.largestScale - e.smallestScale) * static_cast<float>(i) / kScaleSamples;
    add({static_cast<int>(SizeTracker::Step(natural * scale)), OutlinePixels(text, unit, scale),
         false});
  }
  std::vector<char32_t> characters;
  for (const std::string& source : e.sources) {
    for (char32_t c : engine::DecodeUtf8(translator.Translate(source))) {
      if (!engine::IsWhiteSpace(c) &&
          std::find(characters.begin(), characters.end(), c) == characters.end()) {
        characters.push_back(c);
      }
    }
  }
  for (const Size& s : sizes) {
    const GlyphCache::Entry* last = nullptr;
    for (char32_t c : characters) {
      if (const auto* face = glyphs.Keep({c, s.raster, text.bold, 0}, frame)) last = face;
      if (s.outline > 0) glyphs.Keep({c, s.raster, text.bold, s.outline}, frame);
    }
    if (!scaledTwins || s.rest || last == nullptr) continue;
    // Animated glyphs are scaled copies; the pages are complete now, so their twins are too.
    glyphs.ScaledTexture(*last);
    for (char32_t c : characters) {
      if (s.outline == 0) break;
      if (const auto* ring = glyphs.Keep({c, s.raster, text.bold, s.outline}, frame)) {
        glyphs.ScaledTexture(*ring);
        break;
      }
    }
  }
}

}  // namespace frontend
