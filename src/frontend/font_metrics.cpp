/*
 * Measures glyph advances in ems from fonts opened at the reference size and multiplies them by
 * the size asked for. Results are kept per weight, in a table for low code points and a map for
 * the rest; without a regular font the base class answers instead.
 */
#include "frontend/font_metrics.h"

namespace frontend {

FontMetrics::FontMetrics(std::shared_ptr<FontSet> fonts) : fonts_(std::move(fonts)) {
  if (!fonts_ || !fonts_->ok()) return;
  regular_ = fonts_->Open(kReferenceSize, false);
  bold_ = fonts_->Open(kReferenceSize, true);
  if (!regular_) return;
  // Unhinted, so that advances scale linearly to every size.
  TTF_SetFontHinting(regular_.get(), TTF_HINTING_NONE);
  if (bold_) TTF_SetFontHinting(bold_.get(), TTF_HINTING_NONE);
  ascent_ = static_cast<float>(TTF_FontAscent(regular_.get())) / kReferenceSize;
  descent_ = static_cast<float>(-TTF_FontDescent(regular_.get())) / kReferenceSize;
  // -1 marks an advance not measured yet; 0 is a valid result, also kept for a glyph that fails.
  for (auto& row : table_)
    row.fill(-1);
}

float FontMetrics::MeasureEm(char32_t c, bool bold) const {
  TTF_Font* font = bold && bold_ ? bold_.get() : regular_.get();
  int advance = 0;
  if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), nullptr, nullptr, nullptr, nullptr,
                         &advance) != 0) {
    return 0;
  }
  // An advance of 128 at the reference size of 256 is 0.5 em, which gives 10 at font size 20.
  return static_cast<float>(advance) / kReferenceSize;
}

float FontMetrics::Advance(char32_t c, float fontSize, bool bold) const {
  if (!regular_) return TextMetrics::Advance(c, fontSize, bold);
  const int row = bold ? 1 : 0;
  // Const calls fill the caches, so the lock covers the look-up and the measuring.
  std::lock_guard lock(mutex_);
  float em = 0;
  if (c < kTableSize) {
    float& slot = table_[row][c];
    if (slot < 0) slot = MeasureEm(c, bold);
    em = slot;
  } else {
    auto it = others_[row].find(c);
    if (it == others_[row].end()) it = others_[row].emplace(c, MeasureEm(c, bold)).first;
    em = it->second;
  }
  return em * fontSize;
}

}  // namespace frontend
