/*
 * Counts every pulse by kind before trying the backend, so the totals include skipped ones; a
 * missing backend and one that returns false are treated alike, and only the first skip is logged.
 */
#include "services/haptics.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace services {

std::string_view ToString(HapticPulse pulse) {
  return pulse == HapticPulse::Medium ? "medium" : "heavy";
}

void Haptics::Play(HapticPulse pulse) {
  (pulse == HapticPulse::Medium ? medium_ : heavy_) += 1;
  const bool played = backend_ && backend_(pulse);
  if (!played && !toldNoDevice_) {
    toldNoDevice_ = true;
    engine::Debug::Log("No haptic device: haptic pulses are skipped");
  }
}

Haptics& Haptics::Get() {
  engine::Engine& e = *engine::Engine::Current();
  if (auto* h = e.GetService<Haptics>()) return *h;
  return e.AddService<Haptics>();
}

}  // namespace services
