/*
 * Keeps a button's image and label colours in step with two inputs: the board type sent by
 * LeaderboardManager::OnPanelOpen and a plain enabled flag. Awake finds the image, button and
 * text, OnEnable subscribes when ForLeaderboard is set, and the handlers write colours to
 * whichever parts were found. Both handlers write the text colour, so the latest call decides it.
 */
#include "leaderboards/button_status.h"

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "leaderboards/leaderboard_manager.h"

namespace tintrix {

void ButtonStatus::Awake() {
  buttonImage = gameObject().GetComponent<engine::Image>();
  buttonRef = gameObject().GetComponent<engine::Button>();
  textRef = gameObject().GetComponentInChildren<engine::Text>(true);
}

// Added when first shown and kept until destroyed; one subscription however often it is shown.
void ButtonStatus::OnEnable() {
  if (ForLeaderboard && !panelListener_.Connected()) {
    panelListener_ =
        LeaderboardManager::OnPanelOpen.Add([this](int status) { OnLeaderboardPanelOpen(status); });
  }
}

void ButtonStatus::OnLeaderboardPanelOpen(int status) {
  // The event carries a LeaderboardType as an int, 0 for speed and 1 for survival; with
  // ButtonIndex 1, a status of 0 gives the disabled colours.
  const bool chosen = status == ButtonIndex;
  if (buttonImage != nullptr) buttonImage->color = chosen ? ButtonEnableColor : ButtonDisabledColor;
  if (textRef != nullptr) textRef->color = chosen ? textEnableColor : textDisabledColor;
}

void ButtonStatus::OnGetStatusEvent(bool status) {
  if (buttonRef != nullptr) buttonRef->interactable = status;
  if (textRef != nullptr) textRef->color = status ? textEnableColor : textDisabledColor;
}

void ButtonStatus::Inspect(nlohmann::ordered_json& out) const {
  out["ButtonIndex"] = ButtonIndex;
  out["ForLeaderboard"] = ForLeaderboard;
  // No separate flag is kept; the highlight is read back from the image's colour.
  out["highlighted"] = buttonImage != nullptr && buttonImage->color == ButtonEnableColor;
  out["interactable"] = buttonRef == nullptr || buttonRef->interactable;
  out["buttonColor"] = buttonImage ? engine::ToJson(buttonImage->color) : nlohmann::json();
  out["textColor"] = textRef ? engine::ToJson(textRef->color) : nlohmann::json();
}

void ButtonStatus::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("OnLeaderboardPanelOpen", this, &ButtonStatus::OnLeaderboardPanelOpen);
  ops.Add("OnGetStatusEvent", this, &ButtonStatus::OnGetStatusEvent);
}

}  // namespace tintrix
