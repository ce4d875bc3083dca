#include "frontend/expected_glyphs.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/translator.h"
#include "engine/ui/text.h"
#include "engine/ui/text_metrics.h"
#include "engine/utf.h"
#include "frontend/glyph_cache.h"

namespace frontend {

namespace {
constexpr std::size_t kLabels = 16;  // labels with expectations at once, more than the game has

// The outline width in output pixels, as the label's drawing rounds it.
int OutlinePixels(const engine::Text& text, float unit) {
  const float pixels = text.outlineColor.a > 0 ? text.outlineWidth * unit : 0;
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
  for (std::size_t v :
       {static_cast<std::size_t>(e.serial), static_cast<std::size_t>(language),
        static_cast<std::size_t>(std::lround(text.fontSize() * unit * 16)),
        static_cast<std::size_t>(OutlinePixels(text, unit)), static_cast<std::size_t>(text.bold)}) {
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
    for (engine::Text* text : seen_)
      Make(*text, glyphs, unit, translator, scaledTwins, frame);
    std::swap(signatures_, seenSignatures_);
  }
  seen_.clear();
}

void ExpectedGlyphs::Make(engine::Text& text, GlyphCache& glyphs, float unit,
                          engine::Translator& translator, bool scaledTwins, std::uint64_t frame) {
  // The one size the label is drawn from (see UiRenderer::StyleOf), with its outline.
  const int pixels = static_cast<int>(std::lround(text.fontSize() * unit));
  if (pixels < 1) return;
  const int outline = OutlinePixels(text, unit);
  std::vector<char32_t> characters;
  std::size_t longest = 0;
  for (const std::string& source : text.expected().sources) {
    const std::vector<char32_t> decoded = engine::DecodeUtf8(translator.Translate(source));
    longest = std::max(longest, decoded.size());
    for (char32_t c : decoded) {
      if (!engine::IsWhiteSpace(c) &&
          std::find(characters.begin(), characters.end(), c) == characters.end()) {
        characters.push_back(c);
      }
    }
  }
  // The layout's side of the same texts: room for the longest, every advance measured.
  text.ReserveCharacters(longest);
  if (const engine::Engine* engine = engine::Engine::Current()) {
    for (char32_t c : characters)
      engine->textMetrics().Advance(c, text.fontSize(), text.bold);
  }
  std::vector<const GlyphCache::Entry*> made;
  for (char32_t c : characters) {
    if (const auto* e = glyphs.Keep({c, pixels, text.bold, 0}, frame)) made.push_back(e);
    if (outline == 0) continue;
    if (const auto* e = glyphs.Keep({c, pixels, text.bold, outline}, frame)) made.push_back(e);
  }
  if (!scaledTwins) return;
  // At rest the glyphs are copied one to one, animated they are scaled copies: each page serves
  // the first and its second texture the other, both made now that the pages are complete.
  for (const GlyphCache::Entry* e : made) {
    glyphs.TextureFor(*e, /*scaled=*/false);
    glyphs.TextureFor(*e, /*scaled=*/true);
  }
}

}  // namespace frontend
