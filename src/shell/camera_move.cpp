/*
 * Scrolls its object upward in an endless loop and stops or resumes the scroll as the menu is left
 * and entered. Start builds the tween sequence once, and UpdateCameraMove afterwards only plays or
 * pauses it. The last requested state is kept in wantPlaying_, and the reduce-motion option
 * overrides it for the scroll but not for the two objects shown with it.
 */
#include "shell/camera_move.h"

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/required_references.h"
#include "shell/access_options.h"
#include "tween/shortcuts.h"

namespace tintrix {

constexpr float kScrollPeriod = 360;

void CameraMove::Start() {
  engine::GameObject& o = gameObject();
  // One pass climbs to y = 360 in moveSpeed seconds; the zero-length move then snaps back to 0 for
  // the next round.
  cameraSequence =
      tween::Sequence(&o)
          .Append(tween::DOMoveY(o, kScrollPeriod, moveSpeed).SetEase(tween::Ease::Linear))
          .Append(tween::DOMoveY(o, 0, 0))
          .SetLoops(-1, tween::LoopType::Restart);
  // A switch asked for before the first frame still counts.
  if (!wantPlaying_ || AccessOptions::ReduceMotion()) cameraSequence.Pause();
}

void CameraMove::UpdateCameraMove(bool status) {
  wantPlaying_ = status;
  if (status) {
    GameName->SetActive(true);
    ShaderObj->SetActive(true);
    // Reduce motion: the background stands still.
    if (AccessOptions::ReduceMotion())
      cameraSequence.Pause();
    else
      cameraSequence.Play();
  } else {
    cameraSequence.Pause();
    ShaderObj->SetActive(false);
    GameName->SetActive(false);
  }
}

void CameraMove::Inspect(nlohmann::ordered_json& out) const {
  out["playing"] = cameraSequence.IsPlaying();
  out["y"] = gameObject().transform().position().y;
}

void CameraMove::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("ShaderObj", ShaderObj);
  refs.Require("GameName", GameName);
}

}  // namespace tintrix
