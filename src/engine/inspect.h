#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/math.h"

// Helpers for the driver's view of components: JSON for engine values, and the table of public
// operations a scene control may be bound to.
namespace engine {

inline nlohmann::json ToJson(Vec2 v) {
  return nlohmann::json::array({v.x, v.y});
}
inline nlohmann::json ToJson(Vec3 v) {
  return nlohmann::json::array({v.x, v.y, v.z});
}
inline nlohmann::json ToJson(Color c) {
  return nlohmann::json::array({c.r, c.g, c.b, c.a});
}
inline nlohmann::json ToJson(Rect r) {
  return nlohmann::json::array({r.x, r.y, r.w, r.h});
}

// Converts one JSON argument; false when it has the wrong type.
template <class T>
bool FromJsonArg(const nlohmann::json& j, T& out) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
  } else if constexpr (std::is_enum_v<U>) {
    if (!j.is_number_integer()) return false;
    out = static_cast<U>(j.get<int>());
  } else if constexpr (std::is_integral_v<U>) {
    if (!j.is_number_integer()) return false;
    out = j.get<U>();
  } else if constexpr (std::is_floating_point_v<U>) {
    if (!j.is_number()) return false;
    out = j.get<U>();
  } else if constexpr (std::is_same_v<U, std::string>) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
  } else {
    static_assert(sizeof(U) == 0, "unsupported operation argument type");
  }
  return true;
}

class OperationTable {
 public:
  // Returns an empty string on success, else what went wrong with the arguments.
  using Operation = std::function<std::string(const nlohmann::json& args)>;

  void AddRaw(std::string name, Operation op) { ops_[std::move(name)] = std::move(op); }

  // Binds a member function; its arguments come from the JSON array in order.
  template <class C, class R, class... A>
  void Add(std::string name, C* self, R (C::*method)(A...)) {
    AddRaw(std::move(name), [self, method](const nlohmann::json& args) -> std::string {
      if (!args.is_array() || args.size() != sizeof...(A)) {
        return "expects " + std::to_string(sizeof...(A)) + " argument(s)";
      }
      return Invoke(self, method, args, std::index_sequence_for<A...>{});
    });
  }

  const Operation* Find(std::string_view name) const {
    auto it = ops_.find(std::string(name));
    return it == ops_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, Operation>& all() const { return ops_; }

 private:
  template <class C, class R, class... A, std::size_t... I>
  static std::string Invoke(C* self, R (C::*method)(A...), const nlohmann::json& args,
                            std::index_sequence<I...>) {
    std::tuple<std::remove_cvref_t<A>...> values;
    bool ok = true;
    ((ok = ok && FromJsonArg(args[I], std::get<I>(values))), ...);
    if (!ok) return "argument of the wrong type";
    (self->*method)(std::get<I>(values)...);
    return {};
  }

  std::map<std::string, Operation> ops_;
};

}  // namespace engine
