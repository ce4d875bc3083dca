#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.h"

namespace engine {

class TextMetrics;
struct Material;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// One laid-out character. Vertices (local space, relative to the label's pivot) go bottom-left,
// top-left, top-right, bottom-right; effects may move them and recolour them.
struct CharacterInfo {
  char32_t character = 0;
  bool isVisible = false;
  bool bold = false;  // the label's bold or a <b> tag
  int line = 0;
  bool hasRichColor = false;
  Color richColor;
  std::array<Vec2, 4> vertices{};
  std::array<Color, 4> colors{};
};

struct TextInfo {
  std::vector<CharacterInfo> characters;
  int lineCount = 0;
  // Set by effects that wrote vertex colours, so the renderer uses them instead of the label's.
  bool colorsOverridden = false;
};

// A text label: UTF-8 text with <color=#RRGGBB>…</color> (and <b>) rich text, word wrap inside its
// rectangle, alignment, and per-character layout data.
class Text : public Graphic {
  ENGINE_COMPONENT(Text, Graphic)
 public:
  // What the label shows: the source text in the current language, or a raw text as set.
  const std::string& text() const;
  // What was set: the English source text (the catalogue key) or the raw text.
  const std::string& sourceText() const { return translated_ ? source_ : text_; }
  // A text of the game, in English: shown in the current language, and again on each switch.
  // Texts without a letter (figures, symbols) are shown as they are.
  void SetText(std::string_view source);
  // Shown exactly as given, never looked up: names, figures, texts already translated.
  void SetRawText(std::string_view text);
  // A text composed in the current language (names and figures in a translated phrase, see
  // engine/tr.h): `compose` runs now and again after each switch of language. It should capture
  // values, not objects that may go before the label.
  void SetComposedText(std::function<std::string()> compose);
  float fontSize() const { return fontSize_; }
  void SetFontSize(float size);
  // Texts (English sources, as SetText takes) the label may be given later: a renderer makes
  // their glyphs beforehand, at the label's size at rest, and draws the label from that one
  // size even while it animates, so that a label that later shows one rasterises nothing.
  struct Expected {
    std::vector<std::string> sources;
    unsigned serial = 0;  // grows with each call
  };
  void ExpectTexts(std::vector<std::string> sources);
  // Room for `count` characters, so that the longest expected text lays out without allocating.
  void ReserveCharacters(std::size_t count) { info_.characters.reserve(count); }
  const Expected& expected() const { return expected_; }
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool richText = true;
  bool wordWrap = true;
  bool bold = false;
  float lineSpacing = 1;
  Color outlineColor = Color::Clear();
  float outlineWidth = 0;
  // Shared per-font material (effects animate its properties); may be null.
  Material* material = nullptr;
  // Characters drawn, counted in layout order; negative draws them all (a typewriter reveals).
  int maxVisibleCharacters = -1;

  // The layout, recomputed when text, size or rectangle changed since the last call.
  const TextInfo& textInfo();
  TextInfo& mutableTextInfo();
  void ForceMeshUpdate();
  // The text without its rich-text tags.
  std::string parsedText() const;
  // Width and height of the laid-out text block.
  Vec2 preferredSize();

  void Inspect(nlohmann::ordered_json& out) const override;

  static const TextMetrics& DefaultMetrics();

 private:
  void Layout();
  // Re-translates the source text when the language changed since it was last looked up.
  void FollowLanguage() const;

  std::string source_;
  bool translated_ = false;
  std::function<std::string()> compose_;
  mutable unsigned language_ = 0;  // the translator's version the shown text belongs to
  mutable std::string text_;
  float fontSize_ = 48;
  Expected expected_;
  TextInfo info_;
  mutable bool dirty_ = true;
  Vec2 laidOutSize_{-1, -1};
  Vec2 blockSize_;
  std::vector<std::size_t> lineStarts_;  // scratch, reused
};

}  // namespace engine
