/*
 * Shows a single popup and animates its scale. Both update methods go through Open, which
 * activates the object, starts the growth and sets the buttons, and then they fill in the text.
 * ClosePanel shrinks the panel and deactivates the object when the tween ends, which leads to
 * OnDisable resetting the scale.
 */
#include "data/notice_panel.h"

#include <nlohmann/json.hpp>

#include "data/static_strings.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/ui/text.h"
#include "shell/audio_manager.h"
#include "tween/shortcuts.h"

namespace tintrix {

constexpr float kClosedScale = 0.8f;
constexpr float kAnimationTime = 0.3f;

void NoticePanel::Awake() {
  // Without the claim nothing below runs, so this object is not kept across scene loads.
  if (!ClaimInstance()) return;
  gameObject().world().DontDestroyOnLoad(&gameObject());
  // Awake needs an active object, so the popup starts active in the scene and hides itself here.
  gameObject().SetActive(false);
  if (CloseButton != nullptr) CloseButton->SetActive(false);
  if (UpdateButton != nullptr) UpdateButton->SetActive(false);
}

void NoticePanel::OnDestroy() {
  ReleaseInstance();
}

void NoticePanel::OnDisable() {
  // The next showing grows from the closed scale.
  if (animatedPanel != nullptr) {
    tween::DOScale(*animatedPanel, engine::Vec3{kClosedScale, kClosedScale, kClosedScale}, 0);
  }
}

void NoticePanel::UpdatePanel(bool panel, bool closeB, const std::string& text) {
  Open(panel, closeB);
  if (NoticeText != nullptr) NoticeText->SetText(text);
  if (closeB) AudioManager::Play(2, "Failed");
}

void NoticePanel::UpdatePanelComposed(bool panel, bool closeB, const std::string& composed) {
  Open(panel, closeB);
  if (NoticeText != nullptr) NoticeText->SetRawText(composed);
  if (closeB) AudioManager::Play(2, "Failed");
}

// With panel false and closeB true the popup is neither opened nor closed; only its buttons
// change.
void NoticePanel::Open(bool panel, bool closeB) {
  if (panel) {
    gameObject().SetActive(true);
    if (animatedPanel != nullptr) {
      tween::DOScale(*animatedPanel, engine::Vec3::One(), kAnimationTime)
          .SetEase(tween::Ease::OutBack);
    }
  } else if (!closeB) {
    ClosePanel();
  }
  if (CloseButton != nullptr) CloseButton->SetActive(closeB);
  if (UpdateButton != nullptr) UpdateButton->SetActive(false);
}

void NoticePanel::ClosePanel() {
  // With nothing to animate there is no completion callback to wait for, so the object is hidden
  // at once.
  if (animatedPanel == nullptr) {
    gameObject().SetActive(false);
    return;
  }
  tween::DOScale(*animatedPanel, engine::Vec3{kClosedScale, kClosedScale, kClosedScale},
                 kAnimationTime)
      .SetEase(tween::Ease::InBack)
      .OnComplete([this] { gameObject().SetActive(false); });
}

void NoticePanel::TakeToUpdateAppLink() {
  // Read at the time of the call, so a link stored later by remoteConfig is picked up.
  engine::Application::OpenURL(StaticStrings::RateUs);
}

void NoticePanel::Inspect(nlohmann::ordered_json& out) const {
  out["shown"] = gameObject().activeSelf();
  out["text"] = NoticeText ? NoticeText->text() : "";
  out["closeButton"] = CloseButton != nullptr && CloseButton->activeSelf();
  out["updateButton"] = UpdateButton != nullptr && UpdateButton->activeSelf();
}

void NoticePanel::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("UpdatePanel", this, &NoticePanel::UpdatePanel);
  ops.Add("ClosePanel", this, &NoticePanel::ClosePanel);
  ops.Add("TakeToUpdateAppLink", this, &NoticePanel::TakeToUpdateAppLink);
}

}  // namespace tintrix
