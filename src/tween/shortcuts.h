#pragma once

#include "engine/math.h"
#include "tween/tween_manager.h"

namespace engine {
class CanvasGroup;
class Engine;
class GameObject;
class Graphic;
class Image;
class Text;
}  // namespace engine

// Tweens of engine objects, named as the well-known tweening library names its shortcuts. Each
// targets its GameObject, so destroying the object kills its tweens.
namespace tween {

// The tween manager of an engine, installed on first use: it runs after the tasks each frame and
// kills the tweens of objects as they are destroyed.
TweenManager& Install(engine::Engine& engine);
// The current engine's tween manager.
TweenManager& Tweens();

TweenHandle DOScale(engine::GameObject& object, engine::Vec3 to, float duration);
// Turns the local Euler angles the short way round.
TweenHandle DOLocalRotate(engine::GameObject& object, engine::Vec3 euler, float duration);
TweenHandle DOAnchorPos(engine::GameObject& object, engine::Vec2 to, float duration);
TweenHandle DOSizeDelta(engine::GameObject& object, engine::Vec2 to, float duration);
TweenHandle DOLocalMove(engine::GameObject& object, engine::Vec3 to, float duration);
TweenHandle DOLocalMoveX(engine::GameObject& object, float x, float duration);
TweenHandle DOLocalMoveY(engine::GameObject& object, float y, float duration);
TweenHandle DOMoveY(engine::GameObject& object, float worldY, float duration);
TweenHandle DOShakePosition(engine::GameObject& object, float duration, engine::Vec3 strength,
                            int vibrato, float randomness, bool snapping, bool fadeOut,
                            ShakeRandomness mode = ShakeRandomness::Full);
TweenHandle DOShakeScale(engine::GameObject& object, float duration, float strength, int vibrato,
                         float randomness, bool fadeOut,
                         ShakeRandomness mode = ShakeRandomness::Full);
TweenHandle DOFade(engine::CanvasGroup& group, float alpha, float duration);
TweenHandle DOFade(engine::Graphic& graphic, float alpha, float duration);
TweenHandle DOColor(engine::Graphic& graphic, engine::Color to, float duration);
TweenHandle DOFontSize(engine::Text& text, float size, float duration);
TweenHandle DOFillAmount(engine::Image& image, float amount, float duration);
SequenceHandle Sequence(engine::GameObject* target = nullptr);
// Kills every tween on the object (optionally jumping them to their ends).
int DOKill(engine::GameObject& object, bool complete = false);

}  // namespace tween
