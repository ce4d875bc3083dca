/*
 * Carries five slider positions into the selected mode asset and into the labels that describe
 * them. Awake restores the stored positions and applies them once; from Start on, each slider's
 * listener calls the same update method that the restore used. Closing the panel slides it out,
 * and the slide's callback stores the positions, hides the panel and returns to the menu canvas.
 * The update methods tolerate having no selected asset and then refresh the labels alone.
 */
#include "gameplay/mode_settings.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "engine/tr.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "gameplay/game_mode_so.h"
#include "gameplay/gameplay_manager.h"
#include "shell/panel_manager.h"
#include "shell/panel_slide.h"

namespace tintrix {

namespace {
// "0.0": one decimal, halves away from zero.
std::string OneDecimal(float value) {
  char buf[32];
  // Rounding comes before printing because printf may round an exact tie to the even digit: 0.25
  // becomes 2.5, then 3, and prints as 0.3, where the format alone could give 0.2.
  std::snprintf(buf, sizeof buf, "%.1f", std::round(static_cast<double>(value) * 10.0) / 10.0);
  return buf;
}

void SetFigure(engine::Text* label, const std::string& figure) {
  label->SetRawText(figure);
}
// Composed in the current language, and again after a switch.
void SetComposed(engine::Text* label, std::function<std::string()> compose) {
  label->SetComposedText(std::move(compose));
}

// A whole number is the value with its fraction cut off.
int Whole(float value) {
  return static_cast<int>(value);
}
}  // namespace

// Maps the slider steps 0, 1, 2 and 3 to 3, 4, 6 and 8 colours. The comparison is exact, so a
// position between steps, such as 1.5, falls through to 3.
int ModeSettings::ColorCountForStep(float value) {
  if (value == 0) return 3;
  if (value == 1) return 4;
  if (value == 2) return 6;
  if (value == 3) return 8;
  return 3;
}

// Restores the sliders from the preferences, then pushes the result to the asset and labels. It
// needs the gameplay manager and all five sliders to be set.
void ModeSettings::LoadPreviousSettings() {
  // The first mode is the target until SetModeSettingSO picks another; with an empty list the
  // current target stays.
  if (!gameplayManager->gameModeSettings.empty()) {
    changableMode = gameplayManager->gameModeSettings.front();
  }
  engine::PlayerPrefs& prefs = engine::Engine::Current()->prefs();
  auto load = [&prefs](engine::Slider* slider, const char* key, float fallback) {
    // Set silently, so no listener sees a half-restored set of sliders; UpdateAllSettings applies
    // them together below.
    slider->SetValueWithoutNotify(prefs.GetFloat(key, fallback));
  };
  load(QuestionCountSlider, QuestionCountKey, 20);
  // This fallback is a slider step, not a count: step 0 means 3 colours.
  load(ColorSlider, ColorKey, 0);
  load(ShuffleSlider, ShuffleKey, 10);
  load(QuestionSlider, QuestionKey, 7);
  load(DifficultySlider, DifficultyKey, 10);
  UpdateAllSettings();
}

// Count-like settings are cut to whole numbers here, so a shuffle position of 7.9 arrives as 7.
// The colour step and the question interval keep their fraction.
void ModeSettings::AddSliderListeners() {
  if (QuestionCountSlider)
    QuestionCountSlider->onValueChanged.AddListener(
        [this](float v) { UpdateQuestionCount(Whole(v)); });
  if (ColorSlider)
    ColorSlider->onValueChanged.AddListener([this](float v) { UpdateColorSettings(v); });
  if (ShuffleSlider)
    ShuffleSlider->onValueChanged.AddListener([this](float v) { UpdateShuffleSettings(Whole(v)); });
  if (QuestionSlider)
    QuestionSlider->onValueChanged.AddListener([this](float v) { UpdateQuestionSettings(v); });
  if (DifficultySlider)
    DifficultySlider->onValueChanged.AddListener(
        [this](float v) { UpdateDifficultySettings(Whole(v)); });
}

void ModeSettings::RemoveSliderListeners() {
  for (engine::Slider* s :
       {QuestionCountSlider, ColorSlider, ShuffleSlider, QuestionSlider, DifficultySlider}) {
    // The listeners capture this component, so they must be gone before it is. The call empties
    // the slider's whole list, including listeners added elsewhere.
    s->onValueChanged.RemoveAllListeners();
  }
}

// Opens the panel for the mode at the given index in the manager's list. An index out of range
// still opens the panel but keeps the mode selected before.
void ModeSettings::SetModeSettingSO(int mode) {
  modeSettingsPanel->SetActive(true);
  if (mode >= 0 && mode < static_cast<int>(gameplayManager->gameModeSettings.size())) {
    changableMode = gameplayManager->gameModeSettings[static_cast<std::size_t>(mode)];
  }
}

// Reads every slider and takes the same route as the listeners, with the same truncation, so a
// restored position and a dragged one give equal results.
void ModeSettings::UpdateAllSettings() {
  auto value = [](engine::Slider* s) { return s->value(); };
  UpdateQuestionCount(Whole(value(QuestionCountSlider)));
  UpdateColorSettings(value(ColorSlider));
  UpdateShuffleSettings(Whole(value(ShuffleSlider)));
  UpdateQuestionSettings(value(QuestionSlider));
  UpdateDifficultySettings(Whole(value(DifficultySlider)));
}

void ModeSettings::UpdateQuestionCount(int value) {
  if (changableMode != nullptr) changableMode->QuestionCount = value;
  SetFigure(QuestionCount, std::to_string(value));
}

void ModeSettings::UpdateColorSettings(float value) {
  // The asset and the label both take the colour count, never the step: position 2 stores and
  // shows 6.
  const int colors = ColorCountForStep(value);
  if (changableMode != nullptr) changableMode->colorCellCount = colors;
  SetFigure(ColorCount, std::to_string(colors));
}

// Zero or less means off: the flag is cleared, the figure reads Off and the note says that
// shuffling is disabled. At 5 the flag is set, and the figure and the note both use 5.
void ModeSettings::UpdateShuffleSettings(int value) {
  if (changableMode != nullptr) {
    changableMode->enableShuffling = value > 0;
    changableMode->shuffleInterval = value;
  }
  // The value is captured by copy because the label composes its text again after a language
  // switch, long after this call has returned.
  SetComposed(ShuffleInterval,
              [value] { return value <= 0 ? engine::Tr("Off") : std::to_string(value); });
  // The English wording is one for every count; other languages take their plural forms.
  SetComposed(ShuffleIntervalInfo, [value] {
    return value <= 0
               ? engine::Tr("NOTE : Color Shuffling is Disabled")
               : engine::TrPluralFormat("NOTE: Shuffle Colors After Every {count} Questions.",
                                        "NOTE: Shuffle Colors After Every {count} Questions.",
                                        value, fmt::arg("count", value));
  });
}

// The asset receives the slider's value unrounded, while the figure and the note share one
// decimal: 7.25 is stored as it is and shown as 7.3.
void ModeSettings::UpdateQuestionSettings(float value) {
  if (changableMode != nullptr) changableMode->questionChangeInterval = value;
  SetFigure(QuestionInterval, OneDecimal(value));
  SetComposed(QuestionIntervalInfo, [seconds = OneDecimal(value)] {
    return engine::TrFormat("NOTE: Change the Question After Every {seconds} Seconds.",
                            fmt::arg("seconds", seconds));
  });
}

// Follows the same rule as shuffling: zero or less switches the scaling off, and a positive value
// is the number of questions between increases.
void ModeSettings::UpdateDifficultySettings(int value) {
  if (changableMode != nullptr) {
    changableMode->enableDifficulty = value > 0;
    changableMode->difficultyIncrement = value;
  }
  SetComposed(DifficultyInterval,
              [value] { return value <= 0 ? engine::Tr("Off") : std::to_string(value); });
  SetComposed(DifficultyIntervalInfo, [value] {
    return value <= 0
               ? engine::Tr("NOTE : Difficulty Scaling is Disabled.")
               : engine::TrPluralFormat("NOTE: Increase Difficulty After Every {count} Questions.",
                                        "NOTE: Increase Difficulty After Every {count} Questions.",
                                        value, fmt::arg("count", value));
  });
}

void ModeSettings::CloseSettingsMenu() {
  // Saving and hiding wait for the slide's callback, so the panel object stays active while it
  // moves.
  modeSettings->SlideOut([this](bool v) { DisableSettings(v); }, SlideDirection::Right);
}

// The flag from the slide is ignored; the panel closes the same way for either value.
void ModeSettings::DisableSettings(bool) {
  SaveSettings();
  modeSettingsPanel->SetActive(false);
  if (PanelManager::Instance != nullptr) PanelManager::Instance->SetCanvasState("Menu");
}

// Stores raw slider positions rather than the derived settings, since LoadPreviousSettings puts
// them straight back on the sliders. A colour choice of 6 is therefore stored as step 2.
void ModeSettings::SaveSettings() {
  engine::PlayerPrefs& prefs = engine::Engine::Current()->prefs();
  auto store = [&prefs](engine::Slider* slider, const char* key) {
    prefs.SetFloat(key, slider->value());
  };
  store(QuestionCountSlider, QuestionCountKey);
  store(ColorSlider, ColorKey);
  store(ShuffleSlider, ShuffleKey);
  store(QuestionSlider, QuestionKey);
  store(DifficultySlider, DifficultyKey);
  // Keep the stored positions through an unclean exit too.
  prefs.Save();
}

void ModeSettings::Inspect(nlohmann::ordered_json& out) const {
  // With no mode selected, nothing is written.
  if (changableMode != nullptr) {
    out["changableMode"] = ToString(changableMode->gameMode);
    out["QuestionCount"] = changableMode->QuestionCount;
    out["colorCellCount"] = changableMode->colorCellCount;
    out["enableShuffling"] = changableMode->enableShuffling;
    out["shuffleInterval"] = changableMode->shuffleInterval;
    out["questionChangeInterval"] = changableMode->questionChangeInterval;
    out["enableDifficulty"] = changableMode->enableDifficulty;
    out["difficultyIncrement"] = changableMode->difficultyIncrement;
  }
}

void ModeSettings::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("SetModeSettingSO", this, &ModeSettings::SetModeSettingSO);
  ops.Add("CloseSettingsMenu", this, &ModeSettings::CloseSettingsMenu);
  ops.Add("SaveSettings", this, &ModeSettings::SaveSettings);
}

// The selected mode is absent from this list because it is filled at run time and may stay null.
void ModeSettings::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("QuestionCount", QuestionCount);
  refs.Require("QuestionCountSlider", QuestionCountSlider);
  refs.Require("ColorCount", ColorCount);
  refs.Require("ColorSlider", ColorSlider);
  refs.Require("ShuffleInterval", ShuffleInterval);
  refs.Require("ShuffleIntervalInfo", ShuffleIntervalInfo);
  refs.Require("ShuffleSlider", ShuffleSlider);
  refs.Require("QuestionInterval", QuestionInterval);
  refs.Require("QuestionIntervalInfo", QuestionIntervalInfo);
  refs.Require("QuestionSlider", QuestionSlider);
  refs.Require("DifficultyInterval", DifficultyInterval);
  refs.Require("DifficultyIntervalInfo", DifficultyIntervalInfo);
  refs.Require("DifficultySlider", DifficultySlider);
  refs.Require("modeSettingsPanel", modeSettingsPanel);
  refs.Require("modeSettings", modeSettings);
  refs.Require("gameplayManager", gameplayManager);
}

}  // namespace tintrix
