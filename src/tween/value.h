#pragma once

#include <array>
#include <functional>
#include <variant>

#include "engine/math.h"

// Internal: the one storage format for every tweenable value type.
namespace tween::detail {

// Up to four channels: float, Vec2, Vec3 and Color all fit.
using Packed = std::array<float, 4>;

template <class T>
struct Accessor {
  std::function<T()> get;
  std::function<void(T)> set;
};

using AnyAccessor = std::variant<std::monostate, Accessor<float>, Accessor<engine::Vec2>,
                                 Accessor<engine::Vec3>, Accessor<engine::Color>>;

Packed Pack(float v);
Packed Pack(engine::Vec2 v);
Packed Pack(engine::Vec3 v);
Packed Pack(engine::Color v);

Packed Read(const AnyAccessor& access);
// Snapping rounds each channel to a whole number; colours are never snapped.
void Write(const AnyAccessor& access, const Packed& value, bool snapping);

// Per channel a + (b - a) * t, as engine::Lerp computes it.
Packed Lerp(const Packed& a, const Packed& b, float t);

}  // namespace tween::detail
