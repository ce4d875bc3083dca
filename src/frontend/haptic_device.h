#pragma once

#include "frontend/sdl_handles.h"
#include "frontend/sdl_subsystem.h"

namespace frontend {

// Haptic pulses on the first device that can play them: a haptic device with rumble, or else a
// game controller with rumble motors. Devices plugged in later are picked up by `Refresh`.
class HapticDevice {
 public:
  enum class Strength { Medium, Heavy };

  HapticDevice();

  // Plays a pulse; false when no device could.
  bool Play(Strength strength);
  // Looks for a device again (after a device was added or removed).
  void Refresh();
  bool available() const { return haptic_ != nullptr || controller_ != nullptr; }

 private:
  SdlSubsystem subsystems_;
  HapticHandle haptic_;
  ControllerHandle controller_;
};

}  // namespace frontend
