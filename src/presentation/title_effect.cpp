/*
 * Moves a title's letters on a travelling sine wave and recolours them. Start copies the laid-out
 * corner positions, and Update writes shifted copies of them back into the text's mesh data. The
 * first letter's height also acts as a clock: its crest triggers the popup and picks a new target
 * colour, which later frames ease towards.
 */
#include "presentation/title_effect.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/inspect.h"
#include "engine/ui/text.h"
#include "presentation/text_animate.h"
#include "shell/access_options.h"

namespace tintrix {

namespace {
// Converts hue, saturation and value, with hp choosing one of six hue sectors and m lifting all
// channels to the wanted value. For h = 0.5, s = 1, v = 1, hp is 3 and x is 1, giving green and
// blue at 1: cyan. A hue of 1 wraps to 0, red.
engine::Color FromHsv(float h, float s, float v) {
  const float c = v * s;
  const float hp = std::fmod(h * 6.0f, 6.0f);
  const float x = c * (1 - std::abs(std::fmod(hp, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  if (hp < 1) {
    r = c;
    g = x;
  } else if (hp < 2) {
    r = x;
    g = c;
  } else if (hp < 3) {
    g = c;
    b = x;
  } else if (hp < 4) {
    g = x;
    b = c;
  } else if (hp < 5) {
    r = x;
    b = c;
  } else {
    r = c;
    b = x;
  }
  const float m = v - c;
  return {r + m, g + m, b + m, 1};
}
}  // namespace

engine::Color TitleEffect::VibrantColor() {
  const float h = engine::Random::Range(0.0f, 1.0f);
  const float s = engine::Random::Range(0.9f, 1.0f);
  const float v = engine::Random::Range(0.9f, 1.0f);
  return FromHsv(h, s, v);
}

void TitleEffect::Start() {
  if (textMesh == nullptr) return;
  // The layout has to be current before its corners are copied. Update offsets from these copies,
  // so the shifts do not add up from frame to frame.
  textMesh->ForceMeshUpdate();
  currentColor = VibrantColor();
  targetColor = currentColor;
  const engine::TextInfo& info = textMesh->textInfo();
  originalVertices.clear();
  for (const engine::CharacterInfo& c : info.characters)
    originalVertices.push_back(c.vertices);
}

void TitleEffect::Update(float dt) {
  if (textMesh == nullptr || textMesh->text().empty()) return;
  engine::TextInfo& info = textMesh->mutableTextInfo();
  if (info.characters.size() != originalVertices.size()) return;  // the text changed under us
  const double t = engine::Time::time();
  // Reduce motion stills the letters; the wave still times the popup and the colour changes.
  const float motion = AccessOptions::MotionScale();
  for (std::size_t i = 0; i < info.characters.size(); ++i) {
    engine::CharacterInfo& ch = info.characters[i];
    if (!ch.isVisible) continue;
    const float offset =
        amplitude *
        static_cast<float>(std::sin(t * waveSpeed - waveOffsetMultiplier * static_cast<double>(i)));
    for (int k = 0; k < 4; ++k) {
      ch.vertices[static_cast<std::size_t>(k)] =
          originalVertices[i][static_cast<std::size_t>(k)] + engine::Vec2{0, offset * motion};
      ch.colors[static_cast<std::size_t>(k)] = currentColor;
    }
    if (i != 0) continue;
    // With amplitude 5 the crest begins at 4.9 and the trough at -4.9. The flag set at the crest
    // is cleared only at the trough, so the many frames near one crest give a single popup.
    if (offset >= amplitude - 0.1f) {
      if (!waveTriggered) {
        if (PopupText != nullptr)
          PopupText->TextAnimation("TINTRIX", 0, engine::Color::White(), nullptr);
        waveTriggered = true;
        ++popups_;
      }
      // lastPeakTime starts far in the past, so the first crest passes this test. A colour change
      // still in progress is left to finish.
      if (t - lastPeakTime > colorChangeDelay && !shouldChangeColor) {
        targetColor = VibrantColor();
        shouldChangeColor = true;
        lastPeakTime = t;
      }
    } else if (offset <= 0.1f - amplitude) {
      waveTriggered = false;
    }
  }
  if (shouldChangeColor) {
    // A 0.02 s frame covers a tenth of the remaining distance; the clamp stops frames longer than
    // 0.2 s from overshooting.
    const float f = std::clamp(dt * 5.0f, 0.0f, 1.0f);
    currentColor = engine::Lerp(currentColor, targetColor, f);
    const engine::Color d = currentColor - targetColor;
    // Easing by a fraction only creeps closer, so a small enough distance is snapped to the target
    // to end the change.
    if (std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a) < 0.01f) {
      currentColor = targetColor;
      shouldChangeColor = false;
    }
  }
  info.colorsOverridden = true;
}

void TitleEffect::Inspect(nlohmann::ordered_json& out) const {
  out["currentColor"] = engine::ToJson(currentColor);
  out["popups"] = popups_;
  out["shouldChangeColor"] = shouldChangeColor;
}

}  // namespace tintrix
