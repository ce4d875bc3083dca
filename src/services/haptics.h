#pragma once

#include <functional>
#include <string_view>

namespace services {

enum class HapticPulse { Medium, Heavy };
std::string_view ToString(HapticPulse pulse);

// The haptic feedback package: medium and heavy pulses. The desktop front end plays them on a
// rumble or haptic device when one exists; without one they are counted and skipped (the first
// skip is logged once).
class Haptics {
 public:
  using Backend = std::function<bool(HapticPulse)>;  // true when a device played the pulse

  void Play(HapticPulse pulse);
  void SetBackend(Backend backend) { backend_ = std::move(backend); }

  int played(HapticPulse pulse) const { return pulse == HapticPulse::Medium ? medium_ : heavy_; }

  // The current engine's haptics (made on first use).
  static Haptics& Get();

 private:
  Backend backend_;
  int medium_ = 0;
  int heavy_ = 0;
  bool toldNoDevice_ = false;
};

}  // namespace services
