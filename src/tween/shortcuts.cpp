/*
 * Binds properties of engine objects to the tween manager. A shortcut wraps one property in a
 * getter and a setter that hold a raw pointer, then sets the owning GameObject as the tween's
 * target. That target is what keeps the pointers valid: Install listens for destroyed objects and
 * kills the tweens registered under their address. A new shortcut must therefore set the target
 * too.
 */
#include "tween/shortcuts.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace tween {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Looks for an existing manager first, so the late stage and the listener are added once per
// engine. A second stage would advance the tweens twice a frame.
TweenManager& Install(engine::Engine& engine) {
  if (auto* m = engine.GetService<TweenManager>()) return *m;
  TweenManager& m = engine.AddService<TweenManager>();
  // The XOR gives the shakes a seed that differs from the engine's own but still follows from it,
  // so a seeded run can repeat them.
  if (engine.seed()) m.SetSeed(*engine.seed() ^ 0x5EEDull);
  // The stage and the listener hold the manager by reference, so it must stay at this address for
  // as long as either can run.
  engine.AddLateStage([&m](float dt) { m.Update(dt); });
  // The key is the GameObject's address, the same one the shortcuts pass to SetTarget.
  engine.world().onObjectDestroyed.AddListener([&m](GameObject& o) { m.KillTarget(&o); });
  return m;
}

// Needs a current engine, because the pointer is dereferenced at once.
TweenManager& Tweens() {
  return Install(*engine::Engine::Current());
}

// The getter is not called for the start value until the tween first runs, so a scale set between
// this call and that moment is where the tween begins.
TweenHandle DOScale(GameObject& o, Vec3 to, float duration) {
  GameObject* p = &o;
  return Tweens()
      .To([p] { return p->transform().localScale; }, [p](Vec3 v) { p->transform().localScale = v; },
          to, duration)
      .SetTarget(p);
}

// With shortest angles, going from 350 to 10 degrees turns 20 forward instead of 340 back.
TweenHandle DOLocalRotate(GameObject& o, Vec3 euler, float duration) {
  GameObject* p = &o;
  return Tweens()
      .To([p] { return p->transform().localEulerAngles; },
          [p](Vec3 v) { p->transform().localEulerAngles = v; }, euler, duration)
      .SetShortestAngles(true)
      .SetTarget(p);
}

TweenHandle DOAnchorPos(GameObject& o, Vec2 to, float duration) {
  GameObject* p = &o;
  return Tweens()
      .To([p] { return p->transform().anchoredPosition; },
          [p](Vec2 v) { p->transform().anchoredPosition = v; }, to, duration)
      .SetTarget(p);
}

TweenHandle DOSizeDelta(GameObject& o, Vec2 to, float duration) {
  GameObject* p = &o;
  return Tweens()
      .To([p] { return p->transform().sizeDelta; }, [p](Vec2 v) { p->transform().sizeDelta = v; },
          to, duration)
      .SetTarget(p);
}

// Writes all three axes on every step, so it overrides a DOLocalMoveX or DOLocalMoveY running on
// the same object whenever it writes after them.
TweenHandle DOLocalMove(GameObject& o, Vec3 to, float duration) {
  GameObject* p = &o;
  return Tweens()
      .To([p] { return p->transform().localPosition(); },
          [p](Vec3 v) { p->transform().SetLocalPosition(v); }, to, duration)
      .SetTarget(p);
}

TweenHandle DOLocalMoveX(GameObject& o, float x, float duration) {
  GameObject* p = &o;
  return Tweens()
      .To([p] { return p->transform().localPosition().x; },
          [p](float v) {
            // Reads the position afresh for each write and changes x alone, so a DOLocalMoveY or
            // other code can move the remaining axes meanwhile.
            Vec3 l = p->transform().localPosition();
            l.x = v;
            p->transform().SetLocalPosition(l);
          },
          x, duration)
      .SetTarget(p);
}

TweenHandle DOLocalMoveY(GameObject& o, float y, float duration) {
  GameObject* p = &o;
  return Tweens()
      .To([p] { return p->transform().localPosition().y; },
          [p](float v) {
            Vec3 l = p->transform().localPosition();
            l.y = v;
            p->transform().SetLocalPosition(l);
          },
          y, duration)
      .SetTarget(p);
}

TweenHandle DOMoveY(GameObject& o, float worldY, float duration) {
  GameObject* p = &o;
  return Tweens()
      .To([p] { return p->transform().position().y; },
          [p](float v) {
            // Works in world space: x and z keep following a moving parent while y holds to the
            // tween's course.
            Vec3 w = p->transform().position();
            w.y = v;
            p->transform().SetPosition(w);
          },
          worldY, duration)
      .SetTarget(p);
}

// The Vec3 strength picks the overload that bounds each axis, so (10, 10, 0) shakes in the XY
// plane and leaves z alone.
TweenHandle DOShakePosition(GameObject& o, float duration, Vec3 strength, int vibrato,
                            float randomness, bool snapping, bool fadeOut, ShakeRandomness mode) {
  GameObject* p = &o;
  ShakeOptions options;
  options.vibrato = vibrato;
  options.randomness = randomness;
  options.snapping = snapping;
  options.fadeOut = fadeOut;
  options.randomnessMode = mode;
  return Tweens()
      .ShakeVec3([p] { return p->transform().localPosition(); },
                 [p](Vec3 v) { p->transform().SetLocalPosition(v); }, duration, strength, options)
      .SetTarget(p);
}

// The float strength picks the single-magnitude overload. Snapping and ignoreZAxis keep their
// defaults of false, so the shake also reaches z.
TweenHandle DOShakeScale(GameObject& o, float duration, float strength, int vibrato,
                         float randomness, bool fadeOut, ShakeRandomness mode) {
  GameObject* p = &o;
  ShakeOptions options;
  options.vibrato = vibrato;
  options.randomness = randomness;
  options.fadeOut = fadeOut;
  options.randomnessMode = mode;
  return Tweens()
      .ShakeVec3([p] { return p->transform().localScale; },
                 [p](Vec3 v) { p->transform().localScale = v; }, duration, strength, options)
      .SetTarget(p);
}

// The lambdas use the component but the target is its GameObject, since destruction is reported
// for objects. The component must last as long as the tween.
TweenHandle DOFade(engine::CanvasGroup& g, float alpha, float duration) {
  engine::CanvasGroup* p = &g;
  return Tweens()
      .To([p] { return p->alpha; }, [p](float v) { p->alpha = v; }, alpha, duration)
      .SetTarget(&g.gameObject());
}

TweenHandle DOFade(engine::Graphic& g, float alpha, float duration) {
  engine::Graphic* p = &g;
  return Tweens()
      .To([p] { return p->color.a; }, [p](float v) { p->color.a = v; }, alpha, duration)
      .SetTarget(&g.gameObject());
}

// Writes alpha along with the colour, so it competes with a DOFade on the same graphic.
TweenHandle DOColor(engine::Graphic& g, Color to, float duration) {
  engine::Graphic* p = &g;
  return Tweens()
      .To([p] { return p->color; }, [p](Color v) { p->color = v; }, to, duration)
      .SetTarget(&g.gameObject());
}

// Passes through fractional sizes; SetSnapping on the returned handle keeps to whole ones.
TweenHandle DOFontSize(engine::Text& t, float size, float duration) {
  engine::Text* p = &t;
  return Tweens()
      .To([p] { return p->fontSize(); }, [p](float v) { p->SetFontSize(v); }, size, duration)
      .SetTarget(&t.gameObject());
}

// Reads the field but writes through SetFillAmount, so whatever that setter does happens on every
// step.
TweenHandle DOFillAmount(engine::Image& image, float amount, float duration) {
  engine::Image* p = &image;
  return Tweens()
      .To([p] { return p->fillAmount; }, [p](float v) { p->SetFillAmount(v); }, amount, duration)
      .SetTarget(&image.gameObject());
}

SequenceHandle Sequence(GameObject* target) {
  SequenceHandle s = Tweens().Sequence();
  // Without a target of its own, a sequence is reached by DOKill only through a tween inside it
  // that has the object as target.
  if (target != nullptr) s.SetTarget(target);
  return s;
}

// Also covers the component shortcuts, as they register under the same GameObject. Returns the
// number killed.
int DOKill(GameObject& o, bool complete) {
  return Tweens().KillTarget(&o, complete);
}

}  // namespace tween
