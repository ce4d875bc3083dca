/*
 * Small looping effects for the menu, in two styles. StarAnimation and Blink save their rest
 * transform in Awake, start endless tweens when enabled, and stop and restore when disabled.
 * NameAnimate and ColorCycler instead compute their value from engine time on each update.
 */
#include "presentation/menu_effects.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "shell/panel_manager.h"
#include "tween/shortcuts.h"

namespace tintrix {

using tween::Ease;

void StarAnimation::Awake() {
  originalScale = transform().localScale;
  originalPosition = transform().position();
}

void StarAnimation::OnEnable() {
  engine::GameObject& o = gameObject();
  // One cycle lasts twice the duration, 1.2 s by default, and ends at the rest pose, so the
  // restart shows no jump.
  starSequence =
      tween::Sequence(&o)
          .Append(tween::DOScale(o, originalScale * scaleFactor, duration).SetEase(Ease::InOutSine))
          .Join(
              tween::DOMoveY(o, originalPosition.y + moveOffset, duration).SetEase(Ease::InOutSine))
          .Append(tween::DOScale(o, originalScale, duration).SetEase(Ease::InOutSine))
          .Join(tween::DOMoveY(o, originalPosition.y, duration).SetEase(Ease::InOutSine))
          .SetLoops(-1, tween::LoopType::Restart);
}

void StarAnimation::OnDisable() {
  // The loop is stopped before the rest pose is written, so it cannot overwrite it.
  starSequence.Kill(false);
  transform().localScale = originalScale;
  transform().SetPosition(originalPosition);
}

void Blink::Awake() {
  originalScale = transform().localScale;
}

void Blink::OnEnable() {
  tween::DOScale(gameObject(), originalScale * upScaleFactor, duration)
      .SetEase(Ease::OutBack)
      .SetLoops(-1, tween::LoopType::Restart);
}

void Blink::OnDisable() {
  transform().localScale = originalScale;
  tween::DOKill(gameObject(), false);
}

void NameAnimate::Start() {
  if (text != nullptr) textMaterial = text->material;
}

void NameAnimate::OnEnable() {
  listener_ = PanelManager::currentPanel.Add([this](PanelTypes p) { currentPanel = p; });
}

void NameAnimate::OnDisable() {
  // Drops the subscription made in OnEnable, whose callback captures this.
  listener_.Reset();
}

void NameAnimate::Update(float) {
  if (currentPanel == PanelTypes::Game || textMaterial == nullptr) return;
  // Ping-pong over 0..2π: rises to a full turn and falls back, one cycle every 4π / speed s.
  const double turn = 2 * engine::kPi;
  // At speed 1 and time 3π, v is past the full turn, so the angle written is 4π - 3π = π, on its
  // way down.
  const double v = std::fmod(engine::Time::time() * speed, 2 * turn);
  textMaterial->SetFloat(kLightAngle, static_cast<float>(v <= turn ? v : 2 * turn - v));
}

void NameAnimate::Inspect(nlohmann::ordered_json& out) const {
  out["lightAngle"] = textMaterial ? textMaterial->GetFloat(kLightAngle) : 0.0f;
  out["currentPanel"] = ToString(currentPanel);
}

void ColorCycler::Update(float) {
  if (text == nullptr) return;
  const double t = engine::Time::time() * speed;
  // Each sine is mapped from -1..1 to 0..1. The phase steps of 2 radians are close to a third of a
  // turn, so red, green and blue peak one after another.
  text->color = {static_cast<float>(0.5 + 0.5 * std::sin(t)),
                 static_cast<float>(0.5 + 0.5 * std::sin(t + 2)),
                 static_cast<float>(0.5 + 0.5 * std::sin(t + 4)), 1};
}

}  // namespace tintrix
