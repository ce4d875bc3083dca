/*
 * Converts between the tweenable types and the four-float form in which they are stored and
 * interpolated. Read and Write visit the accessor to find its type, so their callers need not know
 * it.
 */
#include "tween/value.h"

#include <cmath>
#include <type_traits>

namespace tween::detail {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

template <class T>
T Unpack(const Packed& p);

template <>
float Unpack<float>(const Packed& p) {
  return p[0];
}
template <>
Vec2 Unpack<Vec2>(const Packed& p) {
  return {p[0], p[1]};
}
template <>
Vec3 Unpack<Vec3>(const Packed& p) {
  return {p[0], p[1], p[2]};
}
template <>
Color Unpack<Color>(const Packed& p) {
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace

// Unused channels are zero at both ends, so Lerp leaves them at zero.
Packed Pack(float v) {
  return {v, 0, 0, 0};
}
Packed Pack(Vec2 v) {
  return {v.x, v.y, 0, 0};
}
Packed Pack(Vec3 v) {
  return {v.x, v.y, v.z, 0};
}
Packed Pack(Color v) {
  return {v.r, v.g, v.b, v.a};
}

Packed Read(const AnyAccessor& access) {
  return std::visit(
      [](const auto& a) -> Packed {
        // An empty accessor reads as zeros, and Write skips it.
        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::monostate>) {
          return {};
        } else {
          return Pack(a.get());
        }
      },
      access);
}

void Write(const AnyAccessor& access, const Packed& value, bool snapping) {
  std::visit(
      [&](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (!std::is_same_v<A, std::monostate>) {
          using T = std::invoke_result_t<decltype(a.get)>;
          Packed v = value;
          // Colours are exempt because rounding channels between 0 and 1 would leave only fully on
          // or off.
          if constexpr (!std::is_same_v<T, Color>) {
            if (snapping) {
              for (float& c : v)
                c = std::round(c);
            }
          }
          a.set(Unpack<T>(v));
        }
      },
      access);
}

// t is not clamped, so an overshooting ease can pass the end: from 0 to 10, 1.1 gives 11.
Packed Lerp(const Packed& a, const Packed& b, float t) {
  Packed r;
  for (std::size_t i = 0; i < r.size(); ++i)
    r[i] = a[i] + (b[i] - a[i]) * t;
  return r;
}

}  // namespace tween::detail
