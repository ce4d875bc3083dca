/*
 * Declares the component that links the settings sliders, their labels and the mode asset being
 * tuned. The lifecycle hooks at the end fix the order: positions are loaded in Awake, before Start
 * attaches the listeners, and OnDestroy detaches them.
 */
#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace tintrix {

class GameplayManager;
class PanelSlide;
struct GameModeSO;

// Tunes a mode's asset with five sliders; positions persist when the panel closes and are applied
// again when the game scene starts.
class ModeSettings : public engine::Component {
  ENGINE_COMPONENT(ModeSettings, engine::Component)
 public:
  // Loading and saving share these preference keys. Renaming one leaves the stored position
  // behind, and the slider starts from its fallback.
  static constexpr const char* QuestionCountKey = "QuestionCount";
  static constexpr const char* ColorKey = "Color";
  static constexpr const char* ShuffleKey = "Shuffle";
  static constexpr const char* QuestionKey = "Question";
  static constexpr const char* DifficultyKey = "Difficulty";

  // Each slider has a label for its bare figure; the shuffle, question and difficulty sliders also
  // have an Info label for a full sentence.
  engine::Text* QuestionCount = nullptr;
  engine::Slider* QuestionCountSlider = nullptr;
  engine::Text* ColorCount = nullptr;
  engine::Slider* ColorSlider = nullptr;
  engine::Text* ShuffleInterval = nullptr;
  engine::Text* ShuffleIntervalInfo = nullptr;
  engine::Slider* ShuffleSlider = nullptr;
  engine::Text* QuestionInterval = nullptr;
  engine::Text* QuestionIntervalInfo = nullptr;
  engine::Slider* QuestionSlider = nullptr;
  engine::Text* DifficultyInterval = nullptr;
  engine::Text* DifficultyIntervalInfo = nullptr;
  engine::Slider* DifficultySlider = nullptr;
  // This object is switched on and off, while the slide below animates the closing.
  engine::GameObject* modeSettingsPanel = nullptr;
  PanelSlide* modeSettings = nullptr;
  GameplayManager* gameplayManager = nullptr;
  // Points into the manager's list of modes and is not owned here. While null, slider changes
  // reach only the labels.
  GameModeSO* changableMode = nullptr;

  void LoadPreviousSettings();
  void AddSliderListeners();
  void RemoveSliderListeners();
  void SetModeSettingSO(int mode);
  void UpdateAllSettings();
  void UpdateQuestionCount(int value);
  // Takes the slider step, not the number of colours.
  void UpdateColorSettings(float value);
  void UpdateShuffleSettings(int value);
  void UpdateQuestionSettings(float value);
  void UpdateDifficultySettings(int value);
  void CloseSettingsMenu();
  void DisableSettings(bool value);
  void SaveSettings();
  // Any value other than 0, 1, 2 or 3 gives the smallest count.
  static int ColorCountForStep(float value);

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void Awake() override { LoadPreviousSettings(); }
  void Start() override { AddSliderListeners(); }
  void OnDestroy() override { RemoveSliderListeners(); }
};

}  // namespace tintrix
