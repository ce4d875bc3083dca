#include "engine/ui/text_metrics.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "frontend/font_metrics.h"
#include "frontend_fixture.h"

namespace frontend::testing {
namespace {

using engine::GameObject;

TEST_F(FrontendTest, RealFontMeasuresAreInstalledAndScaleLinearly) {
  const engine::TextMetrics& m = engine_.textMetrics();
  ASSERT_NE(dynamic_cast<const FontMetrics*>(&m), nullptr) << "fonts-dejavu-core is missing";
  // DejaVu Sans: ascender 1901 and descender 483 of 2048 units per em.
  EXPECT_NEAR(m.Ascent(100), 92.8f, 0.6f);
  EXPECT_NEAR(m.Descent(100), 23.6f, 0.6f);
  EXPECT_GT(m.Advance('W', 50, false), 2 * m.Advance('i', 50, false));
  EXPECT_GT(m.Advance('M', 50, true), m.Advance('M', 50, false));
  for (char32_t c : {U'a', U'W', U'é', U'€', U' '}) {
    EXPECT_NEAR(m.Advance(c, 120, false), 3 * m.Advance(c, 40, false), 0.01f);
  }
}

// The letters of the game's languages (German, French, Spanish, Portuguese, Italian, Dutch) and
// their punctuation: each has a glyph of its own in both weights, so none is drawn as a box.
TEST_F(FrontendTest, TheGameFontsDrawEveryLetterOfTheGamesLanguages) {
  const std::u32string letters =
      U"äöüßÄÖÜ éèêëàâçîïôûùÿœæÉÈÊÀÂÇÎÔÛŒ ñáíóúü¿¡ÑÁÍÓÚ õãõâêôçÕÃ ìòÌÒ «»º°ª–…’";
  ASSERT_NE(fonts_, nullptr);
  for (bool bold : {false, true}) {
    TTF_Font* font = fonts_->Get(48, bold);
    ASSERT_NE(font, nullptr) << "fonts-dejavu-core is missing";
    for (char32_t c : letters) {
      if (c == U' ') continue;
      EXPECT_TRUE(TTF_GlyphIsProvided32(font, c))
          << "U+" << std::hex << static_cast<unsigned>(c) << (bold ? " bold" : "");
    }
  }
}

TEST_F(FrontendTest, LayoutPlacesCharactersByTheFontsAdvances) {
  GameObject& o = engine_.world().CreateObject("Label", canvas_);
  o.transform().SetFixed({0, 0}, {2000, 200});
  auto& label = o.AddComponent<engine::Text>();
  label.SetFontSize(64);
  label.alignment = engine::TextAnchor::MiddleLeft;
  label.SetText("Wil<b>l</b>");
  const engine::TextInfo& info = label.textInfo();
  ASSERT_EQ(info.characters.size(), 4u);
  const engine::TextMetrics& m = engine_.textMetrics();
  const float expected[] = {m.Advance('W', 64, false), m.Advance('i', 64, false),
                            m.Advance('l', 64, false), m.Advance('l', 64, true)};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& v = info.characters[i].vertices;
    EXPECT_NEAR(v[3].x - v[0].x, expected[i], 1e-3f) << i;
  }
  EXPECT_TRUE(info.characters[3].bold);
  EXPECT_FALSE(info.characters[2].bold);
}

TEST_F(FrontendTest, WordWrapFollowsRealWidths) {
  // Twelve 'i' fit where twelve 'W' do not, at the same width.
  auto lines = [&](const std::string& word) {
    GameObject& o = engine_.world().CreateObject("Label", canvas_);
    const engine::TextMetrics& m = engine_.textMetrics();
    o.transform().SetFixed({0, 0}, {m.Advance('i', 50, false) * 30, 200});
    auto& label = o.AddComponent<engine::Text>();
    label.SetFontSize(50);
    label.SetText(word + " " + word);
    return label.textInfo().lineCount;
  };
  EXPECT_EQ(lines("iiiiiiiiiiii"), 1);
  EXPECT_EQ(lines("WWWWWWWWWWWW"), 2);
}

}  // namespace
}  // namespace frontend::testing
