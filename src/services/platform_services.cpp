/*
 * Answers permission and sharing requests without a system dialog: every permission counts as
 * granted, and sharing copies the text to the clipboard and returns a message saying so.
 */
#include "services/platform_services.h"

#include "engine/engine.h"

namespace services {

bool PlatformServices::HasPermission(const std::string&) {
  return true;
}

void PlatformServices::RequestPermission(const std::string& permission) {
  engine::Debug::Log("Permission " + permission + " is granted on this platform");
}

std::string PlatformServices::Share(const std::string& text, const std::string&) {
  engine::Clipboard::Set(text);
  return "Copied to the clipboard - paste it anywhere to share";
}

}  // namespace services
