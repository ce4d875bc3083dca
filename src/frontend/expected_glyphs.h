#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class Text;
class Translator;
}  // namespace engine

namespace frontend {

class GlyphCache;

// Makes the glyphs of the texts labels expect to show (engine::Text::ExpectTexts) before they
// show them: every character, in the label's weight and outline, at its size at rest, the one
// size such a label is drawn from (scaled while it animates). It runs in the frame the
// expectation is set (as a scene loads), so that a later frame showing one of the texts
// rasterises nothing. The glyphs stay, drawn or not, until the expectations change.
class ExpectedGlyphs {
 public:
  ExpectedGlyphs();

  // A label seen this frame.
  void Note(engine::Text& text);
  // Makes the glyphs when an expectation, the language or the output scale changed since the
  // last frame; `unit`: output pixels per canvas unit; `scaledTwins`: scaled copies are drawn
  // from each atlas page's twin (the software renderer), made now too.
  void Prepare(GlyphCache& glyphs, float unit, engine::Translator& translator, bool scaledTwins,
               std::uint64_t frame);

 private:
  std::size_t Signature(const engine::Text& text, float unit, unsigned language) const;
  static void Make(engine::Text& text, GlyphCache& glyphs, float unit,
                   engine::Translator& translator, bool scaledTwins, std::uint64_t frame);

  std::vector<engine::Text*> seen_;          // this frame's labels that expect texts
  std::vector<std::size_t> signatures_;      // of the labels prepared, in the order seen
  std::vector<std::size_t> seenSignatures_;  // scratch
};

}  // namespace frontend
