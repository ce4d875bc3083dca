#pragma once

#include "engine/assets.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite or a plain (optionally rounded) rectangle, tinted by `color`.
class Image : public Graphic {
  ENGINE_COMPONENT(Image, Graphic)
 public:
  const Sprite* sprite = nullptr;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;  // 0..1, for Filled
  bool fillClockwise = true;
  bool preserveAspect = false;
  float cornerRadius = 0;  // canvas units; drawn anti-aliased
  Color outlineColor = Color::Clear();
  float outlineWidth = 0;

  void SetFillAmount(float amount);
  // Sizes the rectangle to the sprite's own size.
  void SetNativeSize();

  void Inspect(nlohmann::ordered_json& out) const override;
};

// A texture shown as it is (avatars).
class RawImage : public Graphic {
  ENGINE_COMPONENT(RawImage, Graphic)
 public:
  const Sprite* texture = nullptr;
  Rect uvRect{0, 0, 1, 1};
  float cornerRadius = 0;

  void Inspect(nlohmann::ordered_json& out) const override;
};

}  // namespace engine
