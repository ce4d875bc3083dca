/*
 * Reveals a text one character at a time by raising the text box's visible character limit from a
 * timed task. SetText resets the flags, stops the running task and starts a new one, which raises
 * CharacterRevealed as it goes and CompleteTextRevealed at the end. Update turns a screen press
 * into Skip, whose first call shortens the waits and whose second jumps to the end through Finish.
 * Awake has to run before the first SetText, as it finds the text box and works out the waits.
 */
#include "presentation/typewriter_effect.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "shell/audio_manager.h"

namespace tintrix {

bool TypewriterEffect::IsPunctuation(char32_t c) {
  return c == '!' || c == ',' || c == '-' || c == '.' || c == ':' || c == ';' || c == '?';
}

void TypewriterEffect::Awake() {
  _textBox = gameObject().GetComponent<engine::Text>();
  // The floor keeps the divisions below finite when the speed is zero. With the defaults of 20 and
  // 5 the waits come to 0.05 and 0.01 seconds.
  const float cps = std::max(charactersPerSecond, 0.001f);
  skipSpeedup = std::max(skipSpeedup, 1);
  _simpleDelay = 1.0 / cps;
  _skipDelay = 1.0 / (cps * skipSpeedup);
  _interpunctuationDelay = interpunctuationDelay;
  _textboxFullEventDelay = sendDoneDelay;
  _delayBeforeStart = startDelay;
}

void TypewriterEffect::OnEnable() {
  if (!SkipOverrideInvoke) {
    quickSkip = false;
    SetText(DisplayText);
    return;
  }
  // Shows the whole text at once and reports it complete, without starting the typing task.
  if (_textBox != nullptr) {
    _textBox->SetText(DisplayText);
    _textBox->maxVisibleCharacters = -1;
  }
  _readyForNewText = true;
  quickSkip = false;
  textEnded = true;
  allSkipped = true;
  currentlySkipping_ = true;
  if (CanThisInvoke) CompleteTextRevealed.Invoke(true);
}

int TypewriterEffect::characterCount() {
  return _textBox ? static_cast<int>(_textBox->textInfo().characters.size()) : 0;
}

int TypewriterEffect::visibleCharacters() const {
  if (_textBox == nullptr) return 0;
  // A negative limit means no limit, so the whole text counts as visible.
  return _textBox->maxVisibleCharacters < 0
             ? static_cast<int>(_textBox->mutableTextInfo().characters.size())
             : _textBox->maxVisibleCharacters;
}

void TypewriterEffect::SetText(const std::string& text) {
  if (_textBox != nullptr) _textBox->SetText(text);
  allSkipped = false;
  quickSkip = false;
  textEnded = false;
  currentlySkipping_ = false;
  // Without this the old task would go on advancing the index it shares with the new one.
  StopTask(_typewriterTask);
  if (_textBox != nullptr) _textBox->maxVisibleCharacters = 0;
  _currentVisibleCharacterIndex = 0;
  _readyForNewText = false;
  _typewriterTask = StartTask(Typewriter());
}

engine::Task<> TypewriterEffect::Typewriter() {
  co_await engine::WaitForSeconds(_delayBeforeStart);
  const int n = characterCount();
  while (_currentVisibleCharacterIndex < n + 1) {
    // With five characters, indexes 0 to 3 take the timed path below, and index 4 shows the last
    // one and ends here. An empty text gets here at once, so it completes too.
    if (_currentVisibleCharacterIndex >= n - 1) {
      if (_textBox != nullptr) _textBox->maxVisibleCharacters = _currentVisibleCharacterIndex + 1;
      co_await engine::WaitForSeconds(_textboxFullEventDelay);
      if (CanThisInvoke && !textEnded) CompleteTextRevealed.Invoke(true);
      textEnded = true;
      _readyForNewText = true;
      co_return;
    }
    const char32_t c =
        _textBox ? _textBox->textInfo()
                       .characters[static_cast<std::size_t>(_currentVisibleCharacterIndex)]
                       .character
                 : U' ';
    if (_textBox != nullptr) _textBox->maxVisibleCharacters = _currentVisibleCharacterIndex + 1;
    // While skipping, punctuation loses its longer pause as well.
    const double wait = currentlySkipping_ ? _skipDelay
                        : IsPunctuation(c) ? _interpunctuationDelay
                                           : _simpleDelay;
    co_await engine::WaitForSeconds(wait);
    CharacterRevealed.Invoke(c);
    ++_currentVisibleCharacterIndex;
  }
}

void TypewriterEffect::Update(float) {
  if (!engine::Engine::Current()->input().pointerDownThisFrame()) return;
  if (visibleCharacters() == characterCount() - 1) return;
  Skip();
}

void TypewriterEffect::Skip() {
  if (allSkipped || textEnded) return;
  currentlySkipping_ = true;
  if (!quickSkip) {
    AudioManager::Play(0, "Click");
    StartTask(SpeedUpWatcher());
    return;
  }
  Finish();
}

engine::Task<> TypewriterEffect::SpeedUpWatcher() {
  quickSkip = true;
  co_await engine::WaitUntil([this] { return visibleCharacters() == characterCount() - 1; });
  currentlySkipping_ = false;
  allSkipped = true;
}

void TypewriterEffect::Finish() {
  // The typing task is stopped first so that it can't report the same completion again.
  StopAllTasks();
  if (_textBox != nullptr) _textBox->maxVisibleCharacters = characterCount();
  _readyForNewText = true;
  quickSkip = false;
  if (CanThisInvoke) CompleteTextRevealed.Invoke(true);
  textEnded = true;
  allSkipped = true;
}

void TypewriterEffect::Inspect(nlohmann::ordered_json& out) const {
  out["visibleCharacters"] = visibleCharacters();
  out["textEnded"] = textEnded;
  out["quickSkip"] = quickSkip;
  out["allSkipped"] = allSkipped;
  out["CurrentlySkipping"] = currentlySkipping_;
}

}  // namespace tintrix
