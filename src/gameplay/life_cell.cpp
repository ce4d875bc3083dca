/*
 * Plays the loss animation of a life marker and puts the marker back to its resting look
 * afterwards. The event subscribed to in Awake drives it: a true status gives the cell an id and
 * shows it, and a false one with the same id starts the animation. Completion and disabling both
 * end in the same reset, which relies on the scale and position captured in Awake.
 */
#include "gameplay/life_cell.h"

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/ui/canvas.h"
#include "gameplay/game_mode_parent.h"
#include "shell/access_options.h"
#include "tween/shortcuts.h"

namespace tintrix {

using tween::Ease;

void LifeCell::Awake() {
  // OnDisable leaves this subscription in place, so a later event can show a hidden marker again.
  lifeLostListener_ =
      GameModeParent::OnLifeLost.Add([this](bool status, int id) { UpdateLifeStatus(status, id); });
  originalSize = transform().localScale;
  originalPosition = transform().anchoredPosition;
  if (canvasGroup == nullptr) canvasGroup = gameObject().GetComponent<engine::CanvasGroup>();
}

void LifeCell::UpdateLifeStatus(bool status, int Id) {
  if (status) {
    cellId = Id;
    gameObject().SetActive(true);
  } else if (Id == cellId) {
    PlayShakeAndFadeOut();
  }
}

void LifeCell::PlayShakeAndFadeOut() {
  // Two live sequences would fight over the same scale and position.
  currentSequence.Kill();
  engine::GameObject& o = gameObject();
  auto sequence =
      tween::Sequence(&o)
          .Append(tween::DOShakePosition(o, animationDuration,
                                         targetShakeStrength * AccessOptions::MotionScale(),
                                         vibarte, randomNess, false, true))
          .Join(tween::DOScale(o, AccessOptions::PopScale(originalSize, originalSize * scaleFactor),
                               animationDuration)
                    .SetEase(Ease::OutBack));
  // With the default durations the fade path lasts 0.2 + 0.5 = 0.7 seconds, the shrink ending
  // before the fade; without a group it lasts 0.2 + 0.2.
  if (canvasGroup != nullptr) {
    sequence.Append(tween::DOFade(*canvasGroup, 0, fadeOutDuration).SetEase(Ease::InOutQuad));
    sequence.Join(
        tween::DOScale(o, engine::Vec3{0, 0, 0}, animationDuration).SetEase(Ease::InBack));
  } else {
    sequence.Append(
        tween::DOScale(o, engine::Vec3{0, 0, 0}, animationDuration).SetEase(Ease::InBack));
  }
  currentSequence = sequence.OnComplete([this] {
    // Hidden first, so the jump back to full size is not seen.
    gameObject().SetActive(false);
    ResetToOriginalState();
  });
}

void LifeCell::ResetToOriginalState() {
  transform().localScale = originalSize;
  transform().anchoredPosition = originalPosition;
  if (canvasGroup != nullptr) canvasGroup->alpha = 1;
}

void LifeCell::OnDisable() {
  // Killed before the reset, or a further tween step could overwrite the restored values.
  currentSequence.Kill();
  ResetToOriginalState();
}

void LifeCell::Inspect(nlohmann::ordered_json& out) const {
  out["cellId"] = cellId;
  out["fading"] = currentSequence.IsActive();
  out["alpha"] = canvasGroup ? canvasGroup->alpha : 1.0f;
}

}  // namespace tintrix
