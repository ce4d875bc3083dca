#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "tween/sequence_handle.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace tintrix {

class PanelSlide;

// A button whose label, colour, enabled state and single action are set by code.
class ButtonEvent : public engine::Component {
  ENGINE_COMPONENT(ButtonEvent, engine::Component)
 public:
  engine::Button* ThisButton = nullptr;
  engine::Text* ButtonText = nullptr;
  engine::Color EnableColor = engine::Color::White();
  engine::Color DisableColor{1, 1, 1, 0.4f};
  bool DisableOnStart = false;

  void UpdateButtonStatus(bool status, std::optional<std::string> buttonString = std::nullopt,
                          std::function<void()> action = nullptr);
  void Inspect(nlohmann::ordered_json& out) const override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void Awake() override;

 private:
  std::string OgString;
};

// The tutorial's speech bubble: grows from its layout place to its open place when shown.
class BubblePopup : public engine::Component {
  ENGINE_COMPONENT(BubblePopup, engine::Component)
 public:
  static inline engine::Event<bool> Popped;

  engine::Vec2 targetPosition;
  engine::Vec2 targetSize{600, 300};
  float animationTime = 0.3f;

  void PopUp();

 protected:
  void Awake() override;
  void OnEnable() override { PopUp(); }
  void OnDisable() override;

 private:
  engine::Vec2 originalPosition;
  engine::Vec2 originalSize;
};

// Nudges the Next button back and forth to draw the eye, once a bubble has popped.
class NextButtonTween : public engine::Component {
  ENGINE_COMPONENT(NextButtonTween, engine::Component)
 public:
  bool OnX = true;
  bool ignoreInvoke = false;
  float animationTime = 1;
  float moveDistance = 20;
  engine::GameObject* target = nullptr;  // the transform nudged; defaults to the own object

  void StartNudge();
  bool nudging() const { return mover.IsActive(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::GameObject& Target() const;
  engine::Vec2 originalPos;
  tween::SequenceHandle mover;
  engine::ListenerId poppedListener_ = 0;
};

// Walks the player through the three slides with Next and Back.
class TutorialManager : public engine::Component {
  ENGINE_COMPONENT(TutorialManager, engine::Component)
 public:
  PanelSlide* tutorialPanel = nullptr;
  engine::GameObject* FirstSlide = nullptr;
  engine::GameObject* SecondSlide = nullptr;
  engine::GameObject* ThirdSlide = nullptr;
  ButtonEvent* NextButton = nullptr;
  ButtonEvent* BackButton = nullptr;

  void closeTutorialPanel();
  void ShowSlide(int index);
  int currentSlide() const { return current_; }

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::ListenerId completeListener_ = 0;
  int current_ = -1;
};

}  // namespace tintrix
