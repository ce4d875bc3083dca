#pragma once

namespace engine {

// Glyph measures for text layout, in canvas units for a given font size. The front end installs
// one backed by the real font, so headless layout and drawn text agree; the fallback approximates
// a sans-serif font.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  virtual float Advance(char32_t c, float fontSize, bool bold) const;
  virtual float Ascent(float fontSize) const { return fontSize * 0.93f; }
  virtual float Descent(float fontSize) const { return fontSize * 0.24f; }
  float LineHeight(float fontSize) const { return Ascent(fontSize) + Descent(fontSize); }
};

}  // namespace engine
