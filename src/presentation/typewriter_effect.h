#pragma once

#include <string>

#include "engine/component.h"
#include "engine/event.h"

namespace engine {
class Text;
}

namespace tintrix {

// Types a text letter by letter; a first tap speeds it up, a second one finishes it.
class TypewriterEffect : public engine::Component {
  ENGINE_COMPONENT(TypewriterEffect, engine::Component)
 public:
  // Raised with true when a text completes, by any typewriter whose CanThisInvoke is set.
  static inline engine::Event<bool> CompleteTextRevealed;
  // Raised after each revealed character's wait, except the last one's.
  static inline engine::Event<char32_t> CharacterRevealed;

  std::string DisplayText;
  float startDelay = 1;
  float charactersPerSecond = 20;
  float interpunctuationDelay = 0.5f;
  bool allSkipped = false;
  bool CanThisInvoke = true;
  bool SkipOverrideInvoke = false;
  bool quickSkip = false;
  bool textEnded = false;
  int skipSpeedup = 5;
  float sendDoneDelay = 0.25f;

  bool CurrentlySkipping() const { return currentlySkipping_; }
  void SetText(const std::string& text);
  // A tap anywhere on the screen.
  void Skip();
  int visibleCharacters() const;
  int characterCount();

  static bool IsPunctuation(char32_t c);

  void Inspect(nlohmann::ordered_json& out) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update(float dt) override;

 private:
  engine::Task<> Typewriter();
  engine::Task<> SpeedUpWatcher();
  void Finish();

  engine::Text* _textBox = nullptr;
  int _currentVisibleCharacterIndex = 0;
  engine::TaskHandle _typewriterTask;
  bool _readyForNewText = true;
  double _simpleDelay = 0.05;
  double _delayBeforeStart = 1;
  double _interpunctuationDelay = 0.5;
  double _skipDelay = 0.01;
  double _textboxFullEventDelay = 0.25;
  bool currentlySkipping_ = false;
};

}  // namespace tintrix
