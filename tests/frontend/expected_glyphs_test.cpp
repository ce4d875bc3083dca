// A label told the texts it may show has their glyphs made in that frame: showing one later,
// at rest or popping, rasterises nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "frontend_fixture.h"

namespace frontend::testing {
namespace {

struct Showing {
  const char* name;
  std::vector<float> scales;  // the label's scale, frame by frame, after the word is set
  const char* unexpected;     // a word with characters not drawn before
};

class ExpectedGlyphsTest : public FrontendTest {
 protected:
  ExpectedGlyphsTest() : FrontendTest(360, 640) {
    engine::GameObject& o = engine_.world().CreateObject("Word", canvas_);
    o.transform().SetFixed({0, 0}, {300, 80});
    label_ = &o.AddComponent<engine::Text>();
    label_->SetFontSize(40);
    label_->bold = true;
    label_->outlineColor = engine::Color::Black();
    label_->outlineWidth = 3;
    label_->SetText("Red");
  }

  // Glyphs rasterised while `word` is shown as `showing` says.
  std::size_t WritesShowing(const char* word, const Showing& showing) {
    const std::size_t before = renderer_->ui().glyphWrites();
    label_->SetText(word);
    for (float s : showing.scales) {
      label_->transform().localScale = {s, s, 1};
      Draw();
    }
    label_->transform().localScale = {1, 1, 1};
    Draw();
    return renderer_->ui().glyphWrites() - before;
  }

  engine::Text* label_ = nullptr;
};

TEST_F(ExpectedGlyphsTest, ExpectedWordsRasteriseNothingWhenShown) {
  std::vector<float> pop;  // up by a third and back, as a question's word pops
  for (int i = 0; i <= 20; ++i)
    pop.push_back(1 + 0.3f * static_cast<float>(i <= 10 ? i : 20 - i) / 10);
  const std::vector<Showing> showings{{"at rest", {1, 1}, "Violet"}, {"popping", pop, "Pink"}};
  for (const Showing& showing : showings) {
    // Without an expectation a new word costs rasters: what the expectation saves.
    Draw();
    EXPECT_GT(WritesShowing(showing.unexpected, showing), 0U) << showing.name;
    label_->ExpectTexts({"Blue", "Green", "Yellow"});
    Draw();  // the frame the expectation is set
    for (const char* word : {"Blue", "Green", "Yellow"}) {
      EXPECT_EQ(WritesShowing(word, showing), 0U) << word << " " << showing.name;
    }
  }
}

TEST_F(ExpectedGlyphsTest, ExpectedGlyphsOutliveTheUsualTrims) {
  label_->ExpectTexts({"Blue", "Green"});
  Draw();
  // Longer than a glyph unused is kept.
  for (int i = 0; i < 3200; ++i)
    Draw();
  EXPECT_EQ(WritesShowing("Green", {"at rest", {1}, ""}), 0U);
}

}  // namespace
}  // namespace frontend::testing
