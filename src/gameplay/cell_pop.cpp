/*
 * Animates a cell away from its rest pose and back as two chained tweens, each given half the
 * time. The second starts in the first one's completion callback and heads for the pose saved by
 * GetOriginalProperties. Calls return at once, so a caller learns of progress only through its
 * callback.
 */
#include "gameplay/cell_pop.h"

#include "engine/game_object.h"
#include "tween/shortcuts.h"

namespace tintrix {

using tween::Ease;

// Must run while the cell is at rest: a pose taken in mid-tween would become the one later
// animations return to.
void CellPop::GetOriginalProperties() {
  originalRotation = transform().localEulerAngles;
  originalScale = transform().localScale;
}

void CellPop::AnimateCell(CellAnimate type, float time, engine::Vec3 UpScale,
                          engine::Vec3 DownScale, engine::Vec3 NewRotation, Callback OnHalfDone) {
  switch (type) {
    case CellAnimate::ScaleUpToOriginal:
      AnimateScaleUpToOriginal(time, UpScale, std::move(OnHalfDone));
      break;
    case CellAnimate::ScaleDownToOriginal:
      AnimateScaleDownToOriginal(time, DownScale, std::move(OnHalfDone));
      break;
    case CellAnimate::FlipCell:
      FlipCard(time, NewRotation, std::move(OnHalfDone));
      break;
  }
}

void CellPop::AnimateScaleUpToOriginal(float animationTime, engine::Vec3 UpScale,
                                       Callback OnCompleted) {
  engine::GameObject* o = &gameObject();
  tween::DOScale(*o, UpScale, animationTime / 2)
      .OnComplete([this, o, animationTime, cb = std::move(OnCompleted)] {
        if (cb) cb(true);
        tween::DOScale(*o, originalScale, animationTime / 2).SetEase(Ease::OutQuart);
      });
}

// Reports after both halves, where the other two report between them: ColorCell's 0.2 s press is
// judged once the cell is back at rest.
void CellPop::AnimateScaleDownToOriginal(float animationTime, engine::Vec3 DownScale,
                                         Callback OnCompleted) {
  engine::GameObject* o = &gameObject();
  tween::DOScale(*o, DownScale, animationTime / 2)
      .SetEase(Ease::OutQuart)
      .OnComplete([this, o, animationTime, cb = std::move(OnCompleted)]() mutable {
        // The callback is moved on into the second tween, hence the mutable lambda; it can be
        // handed over only once.
        tween::DOScale(*o, originalScale, animationTime / 2)
            .SetEase(Ease::OutQuart)
            .OnComplete([cb = std::move(cb)] {
              if (cb) cb(true);
            });
      });
}

void CellPop::FlipCard(float animationTime, engine::Vec3 newRotation, Callback OnComplete) {
  engine::GameObject* o = &gameObject();
  tween::DOLocalRotate(*o, newRotation, animationTime / 2)
      .OnComplete([this, o, animationTime, cb = std::move(OnComplete)] {
        // With ColorCell's 90 degrees about X the cell is edge-on here, which hides the change of
        // colour.
        if (cb) cb(true);
        tween::DOLocalRotate(*o, originalRotation, animationTime / 2);
      });
}

}  // namespace tintrix
