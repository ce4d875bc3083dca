/*
 * Builds a fixed, game-like screen directly from engine objects and moves it on frame by frame, so
 * that it can be drawn without game logic. Small helpers create a sized object under a parent and
 * give it an image, a text or a sprite; the builder stacks them under one canvas. The animator
 * keeps nothing between calls: it takes its motion from the frame number and finds its objects by
 * path, so it relies on the builder's names and on the order of the grid's cells.
 */
#include "busy_screen.h"

#include <array>
#include <cmath>
#include <string>

#include "art/names.h"
#include "art/theme.h"
#include "engine/engine.h"
#include "engine/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace bench {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace theme = art::theme;

GameObject& Box(engine::World& w, GameObject* parent, const char* name, Vec2 at, Vec2 size) {
  GameObject& o = w.CreateObject(name, parent);
  o.transform().SetFixed(at, size);
  return o;
}

engine::Image& Panel(engine::World& w, GameObject* parent, const char* name, Vec2 at, Vec2 size,
                     Color color, float radius) {
  auto& image = Box(w, parent, name, at, size).AddComponent<engine::Image>();
  image.color = color;
  image.cornerRadius = radius;
  return image;
}

engine::Text& Label(engine::World& w, GameObject* parent, const char* name, Vec2 at, Vec2 size,
                    const std::string& text, float fontSize, Color color) {
  auto& label = Box(w, parent, name, at, size).AddComponent<engine::Text>();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.color = color;
  return label;
}

engine::Image& Icon(engine::World& w, GameObject* parent, const char* sprite, Vec2 at, float size) {
  auto& image = Box(w, parent, sprite, at, {size, size}).AddComponent<engine::Image>();
  // Sprites are looked up by name here, so the art must be registered before the screen is built.
  // The object takes the sprite's name too, so the eight cells share one name and the animator
  // reaches them by index.
  image.sprite = w.engine().assets().sprite(sprite);
  return image;
}

// One ink for each of the eight cells, indexed by cell number; the sparks use the same palette.
constexpr std::array<Color, 8> kInks = {theme::kInkOrange, theme::kInkSkyBlue,    theme::kInkGreen,
                                        theme::kInkYellow, theme::kInkVermillion, theme::kInkPink,
                                        theme::kInkWhite,  theme::kInkBlue};
}  // namespace

void BuildBusyScreen(engine::World& w) {
  GameObject& canvas = w.CreateObject("GameCanvas");
  canvas.transform().Stretch();
  canvas.AddComponent<engine::Canvas>();
  canvas.AddComponent<engine::Image>().color = theme::kBackground;

  Panel(w, &canvas, "Header", {0, 820}, {1000, 180}, theme::kPanel, theme::kRadiusLarge);
  Label(w, &canvas, "ScoreType", {-260, 830}, {400, 80}, "Score :", theme::kTextHeading,
        theme::kMuted);
  Label(w, &canvas, "ScoreValue", {120, 830}, {300, 80}, "1234", theme::kTextHeading, theme::kText);
  Icon(w, &canvas, art::kPause, {420, 830}, 96);
  Panel(w, &canvas, "TimerBack", {0, 680}, {900, 36}, theme::kPanelRaised, 18);
  engine::Image& fill = Panel(w, &canvas, "TimerFill", {0, 680}, {900, 36}, theme::kAccent, 18);
  fill.type = engine::ImageType::Filled;
  // A start value only: the animator sets the bar to full at frame 0.
  fill.fillAmount = 0.6f;
  for (int i = 0; i < 3; ++i) {
    Icon(w, &canvas, art::kHeart, {-100.0f + 100.0f * static_cast<float>(i), 570}, 80);
  }
  Label(w, &canvas, "TypeText", {0, 420}, {900, 110}, "Meaning", 90, theme::kText);
  Label(w, &canvas, "ColorText", {0, 270}, {900, 170}, "GREEN", 150, theme::kInkOrange);
  Label(w, &canvas, "Floater", {300, 760}, {200, 80}, "+10", 60, theme::kSuccess);

  GameObject& grid = Box(w, &canvas, "Grid", {0, -380}, {900, 460});
  // Two rows of four, 220 apart for cells 200 wide, which leaves gaps of 20. Cell 6 has x = -330 +
  // 220 * 2 = 110 and, in row 1, y = 110 - 220 = -110.
  for (int i = 0; i < 8; ++i) {
    const float x = -330.0f + 220.0f * static_cast<float>(i % 4);
    const int row = i / 4;
    const float y = 110.0f - 220.0f * static_cast<float>(row);
    engine::Image& cell = Icon(w, &grid, art::kCellFace, {x, y}, 200);
    cell.color = kInks[static_cast<std::size_t>(i)];
  }

  GameObject& sparks = Box(w, &canvas, "Fireworks", {0, 0}, {10, 10});
  auto& ps = sparks.AddComponent<engine::ParticleSystem>();
  // Two bursts of 120 make 240 particles, so one play stays under the cap of 256.
  ps.bursts = {{0, 120}, {0.3f, 120}};
  ps.colors = {kInks.begin(), kInks.end()};
  ps.maxParticles = 256;

  GameObject& end = Box(w, &canvas, "EndPanel", {0, -100}, {860, 900});
  end.AddComponent<engine::CanvasGroup>().alpha = 0.85f;
  Panel(w, &end, "Back", {0, 0}, {860, 900}, theme::kPanelRaised, theme::kRadiusLarge)
      .outlineWidth = theme::kOutlineWidth;
  Label(w, &end, "Title", {0, 360}, {700, 100}, "Game Over", theme::kTextHeading, theme::kText);
  for (int i = 0; i < 4; ++i) {
    const float y = 200.0f - 150.0f * static_cast<float>(i);
    Icon(w, &end, art::kStatIcons[static_cast<std::size_t>(i)], {-320, y}, 96);
    Label(w, &end, "Key", {-40, y}, {420, 70}, "Correct Answers", theme::kTextBody, theme::kMuted);
    Label(w, &end, "Value", {300, y}, {200, 70}, "27", theme::kTextBody, theme::kText);
  }
}

void AnimateBusyScreen(engine::World& w, int frame) {
  const float t = static_cast<float>(frame) * 0.01f;
  if (frame % 150 == 0) {
    if (auto* ps = w.FindComponent<engine::ParticleSystem>()) ps->Play();
  }
  // Two cells flip, the word waves, the timer runs down.
  GameObject* grid = w.FindByPath("GameCanvas/Grid");
  // The absolute sine keeps the tilt between 0 and 90 degrees; flat to edge-on and back takes pi /
  // 3 s, about 105 frames.
  for (int i : {1, 6}) {
    grid->GetChild(i)->transform().localEulerAngles.x = 90.0f * std::abs(std::sin(t * 3));
  }
  if (GameObject* word = w.FindByPath("GameCanvas/ColorText")) {
    engine::TextInfo& info = word->GetComponent<engine::Text>()->mutableTextInfo();
    for (std::size_t i = 0; i < info.characters.size(); ++i) {
      // Each character trails the one before by 0.3 radians, so the wave runs along the word; its
      // vertices share one shift, which keeps the letter's shape.
      const float dy = 0.4f * std::sin(t * 4 - 0.3f * static_cast<float>(i));
      for (Vec2& v : info.characters[i].vertices)
        v.y += dy;
    }
  }
  if (GameObject* fill = w.FindByPath("GameCanvas/TimerFill")) {
    // Runs from full to empty in 2 s, then jumps back: at frame 50, t = 0.5 gives 1 - 0.25 = 0.75.
    fill->GetComponent<engine::Image>()->fillAmount = 1 - std::fmod(t, 2.0f) / 2;
  }
}

}  // namespace bench
