/*
 * Runs a three-slide tutorial with its buttons and small animations. When the typewriter text is
 * fully revealed, TutorialManager shows the first slide; ShowSlide then relabels and rewires the
 * two ButtonEvents, so each click leads to a neighbouring slide or closes the panel. Separately, a
 * BubblePopup that has finished growing raises the static Popped event, which starts the nudging
 * of enabled NextButtonTweens.
 */
#include "presentation/tutorial.h"

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "presentation/typewriter_effect.h"
#include "shell/audio_manager.h"
#include "shell/panel_manager.h"
#include "shell/panel_slide.h"
#include "tween/shortcuts.h"

namespace tintrix {

using tween::Ease;

// ---- ButtonEvent ----

void ButtonEvent::Awake() {
  // The label is saved before the status update, which falls back to it when no string is given.
  OgString = ButtonText->sourceText();
  if (DisableOnStart) UpdateButtonStatus(false);
}

// Disabling drops the click listeners. Enabling with an action replaces them, so repeated calls do
// not stack handlers, while enabling without one keeps those already there.
void ButtonEvent::UpdateButtonStatus(bool status, std::optional<std::string> buttonString,
                                     std::function<void()> action) {
  ThisButton->interactable = status;
  ButtonText->SetText(buttonString.value_or(OgString));
  ButtonText->color = status ? EnableColor : DisableColor;
  if (!status) {
    ThisButton->onClick.RemoveAllListeners();
  } else if (action) {
    ThisButton->onClick.RemoveAllListeners();
    ThisButton->onClick.AddListener(std::move(action));
  }
}

void ButtonEvent::Inspect(nlohmann::ordered_json& out) const {
  out["label"] = ButtonText ? ButtonText->text() : "";
  out["interactable"] = ThisButton && ThisButton->interactable;
}

// ---- BubblePopup ----

void BubblePopup::Awake() {
  originalPosition = transform().anchoredPosition;
  originalSize = transform().sizeDelta;
}

void BubblePopup::PopUp() {
  engine::GameObject& o = gameObject();
  tween::DOAnchorPos(o, targetPosition, animationTime).SetEase(Ease::OutBack);
  // Only the size tween reports completion, so one popup raises the event once although two tweens
  // run.
  tween::DOSizeDelta(o, targetSize, animationTime).SetEase(Ease::OutBack).OnComplete([] {
    Popped.Invoke(true);
  });
  AudioManager::Play(8, "Bubble");
}

void BubblePopup::OnDisable() {
  // The tweens are killed before the reset, or they could move the bubble away from its rest
  // values again.
  tween::DOKill(gameObject());
  transform().anchoredPosition = originalPosition;
  transform().sizeDelta = originalSize;
}

// ---- NextButtonTween ----

engine::GameObject& NextButtonTween::Target() const {
  // Without an explicit target the component moves its own object; the nudge and the reset both go
  // through here.
  return target ? *target : gameObject();
}

void NextButtonTween::OnEnable() {
  poppedListener_ = BubblePopup::Popped.Add([this](bool) { StartNudge(); });
  // With ignoreInvoke set, the nudge begins at once instead of waiting for a bubble; a later pop
  // restarts it.
  if (ignoreInvoke) StartNudge();
}

void NextButtonTween::OnDisable() {
  poppedListener_.Reset();
  mover.Kill();
  engine::Vec3 rest(originalPos, 0);
  Target().transform().SetLocalPosition(rest);
}

void NextButtonTween::StartNudge() {
  // A bubble popping while the button nudges starts over from the rest position, so two
  // sequences never pull the button at once.
  if (mover.IsActive()) {
    mover.Kill();
    Target().transform().SetLocalPosition(engine::Vec3(originalPos, 0));
  }
  engine::GameObject& o = Target();
  // Read only after a running nudge has been put back, so the stored rest position is not a point
  // halfway through the movement.
  originalPos = o.transform().localPosition().xy();
  // Out for one half, back for the other: with animationTime 1 the return is inserted at 0.5 s.
  // Each cycle ends at rest, so the loop restarts without a jump.
  const float h = animationTime * 0.5f;
  if (OnX) {
    mover = tween::Sequence(&o)
                .Append(tween::DOLocalMoveX(o, originalPos.x + moveDistance, h))
                .Insert(h, tween::DOLocalMoveX(o, originalPos.x, h))
                .SetLoops(-1, tween::LoopType::Restart);
  } else {
    mover = tween::Sequence(&o)
                .Append(tween::DOLocalMoveY(o, originalPos.y + moveDistance, h))
                .Insert(h, tween::DOLocalMoveY(o, originalPos.y, h))
                .SetLoops(-1, tween::LoopType::Restart);
  }
}

// ---- TutorialManager ----

void TutorialManager::Awake() {
  completeListener_ = TypewriterEffect::CompleteTextRevealed.Add([this](bool) { ShowSlide(0); });
}

// The index must be 0 to 2, as it selects from kSteps without a check. The handlers keep to this
// by offering a next slide only below 2 and a previous one only above 0.
void TutorialManager::ShowSlide(int index) {
  current_ = index;
  engine::GameObject* slides[3] = {FirstSlide, SecondSlide, ThirdSlide};
  for (int i = 0; i < 3; ++i)
    slides[i]->SetActive(i == index);
  struct Step {
    const char* next;
    const char* back;
  };
  static constexpr Step kSteps[3] = {{"Next", "Menu"}, {"Next", "Back"}, {"Close", "Back"}};
  const Step& step = kSteps[index];
  // Each handler holds its own copy of k, since it runs on a click long after this call has
  // returned.
  auto go = [this](int k) { return [this, k] { ShowSlide(k); }; };
  auto close = [this] { closeTutorialPanel(); };
  // The two choices are different lambda types, so one is turned into std::function to give the
  // conditional a common type.
  NextButton->UpdateButtonStatus(true, step.next,
                                 index < 2 ? std::function<void()>(go(index + 1)) : close);
  BackButton->UpdateButtonStatus(true, step.back,
                                 index > 0 ? std::function<void()>(go(index - 1)) : close);
}

void TutorialManager::closeTutorialPanel() {
  // Passed to SlideOut as its callback. It hides the slides, disables both buttons, which also
  // removes their handlers, and marks no slide as current before asking for the menu canvas.
  auto done = [this](bool) {
    for (engine::GameObject* s : {FirstSlide, SecondSlide, ThirdSlide})
      s->SetActive(false);
    NextButton->UpdateButtonStatus(false);
    BackButton->UpdateButtonStatus(false);
    current_ = -1;
    if (PanelManager::Instance != nullptr) PanelManager::Instance->SetCanvasState("Menu");
  };
  tutorialPanel->SlideOut(done, SlideDirection::Right);
}

void TutorialManager::Inspect(nlohmann::ordered_json& out) const {
  out["currentSlide"] = current_;
}

void TutorialManager::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("closeTutorialPanel", this, &TutorialManager::closeTutorialPanel);
}

void ButtonEvent::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("ThisButton", ThisButton);
  refs.Require("ButtonText", ButtonText);
}

void TutorialManager::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("tutorialPanel", tutorialPanel);
  refs.Require("FirstSlide", FirstSlide);
  refs.Require("SecondSlide", SecondSlide);
  refs.Require("ThirdSlide", ThirdSlide);
  refs.Require("NextButton", NextButton);
  refs.Require("BackButton", BackButton);
}

}  // namespace tintrix
