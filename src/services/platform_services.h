#pragma once

#include <string>

namespace services {

// What the phone's system offers and the desktop stands in for.
class PlatformServices {
 public:
  static constexpr const char* kPostNotifications = "android.permission.POST_NOTIFICATIONS";

  // Runtime permissions: granted on the desktop.
  static bool HasPermission(const std::string& permission);
  static void RequestPermission(const std::string& permission);
  // The system's share sheet; on the desktop the text goes to the clipboard. Returns what the
  // player should be told, or an empty text when the system shows its own sheet.
  static std::string Share(const std::string& text, const std::string& chooserTitle);
};

}  // namespace services
