/*
 * Holds at most one open device, chosen at construction or by Refresh, and sends each pulse to it.
 * A haptic device is preferred, and a controller is searched for only when none will do.
 */
#include "frontend/haptic_device.h"

namespace frontend {

namespace {
struct Pulse {
  float strength;
  Uint32 milliseconds;
  Uint16 lowMotor;
  Uint16 highMotor;
};
constexpr Pulse kMedium{0.5f, 35, 0x6000, 0x9000};
constexpr Pulse kHeavy{1.0f, 90, 0xFFFF, 0xC000};
}  // namespace

HapticDevice::HapticDevice() : subsystems_(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) {
  Refresh();
}

// Keeps a held haptic device that reports rumble, or a held controller still attached. Otherwise
// both handles are emptied before the search and stay empty if it finds nothing.
void HapticDevice::Refresh() {
  if (!subsystems_.ok()) return;
  if (haptic_ && SDL_HapticRumbleSupported(haptic_.get()) == SDL_TRUE) return;
  if (controller_ && SDL_GameControllerGetAttached(controller_.get()) == SDL_TRUE) return;
  haptic_.reset();
  controller_.reset();
  for (int i = 0; i < SDL_NumHaptics(); ++i) {
    HapticHandle h(SDL_HapticOpen(i));
    // SDL_HapticRumblePlay needs a successful SDL_HapticRumbleInit first, so a device that fails
    // it is passed over.
    if (h && SDL_HapticRumbleSupported(h.get()) == SDL_TRUE && SDL_HapticRumbleInit(h.get()) == 0) {
      haptic_ = std::move(h);
      return;
    }
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i) != SDL_TRUE) continue;
    ControllerHandle c(SDL_GameControllerOpen(i));
    if (c && SDL_GameControllerHasRumble(c.get()) == SDL_TRUE) {
      controller_ = std::move(c);
      return;
    }
  }
}

bool HapticDevice::Play(Strength strength) {
  const Pulse& p = strength == Strength::Heavy ? kHeavy : kMedium;
  if (haptic_) return SDL_HapticRumblePlay(haptic_.get(), p.strength, p.milliseconds) == 0;
  if (controller_) {
    return SDL_GameControllerRumble(controller_.get(), p.lowMotor, p.highMotor, p.milliseconds) ==
           0;
  }
  return false;
}

}  // namespace frontend
