#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/event.h"

namespace engine {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

// What the operating system offers the game: links, clipboard, quitting, version, data folder and
// network reachability. The front end installs hooks for the real desktop; without them (headless)
// everything is recorded, so tests can read it back.
class Platform {
 public:
  std::string version;
  std::filesystem::path dataDir;

  // Reachability: the real interfaces by default; a setting may force it.
  enum class ReachabilityMode { Detect, Reachable, NotReachable };
  ReachabilityMode reachabilityMode = ReachabilityMode::Detect;
  NetworkReachability internetReachability() const;

  void OpenURL(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return opened_; }
  std::function<void(const std::string&)> openUrlHook;

  void SetClipboard(const std::string& text);
  std::string GetClipboard() const;
  std::function<void(const std::string&)> setClipboardHook;
  std::function<std::string()> getClipboardHook;

  // Whether the player is with the game: false while its window has lost the focus or is
  // minimised (a phone app sent to the background). Listeners hear each change.
  bool focused() const { return focused_; }
  void SetFocused(bool focused);
  Event<bool> onFocusChanged;

  void Quit(int exitCode = 0);
  bool quitRequested() const { return quit_; }
  int exitCode() const { return exitCode_; }

 private:
  std::vector<std::string> opened_;
  std::string clipboard_;
  bool quit_ = false;
  int exitCode_ = 0;
  bool focused_ = true;
};

// Unity-style accessors to the current engine's platform.
namespace Application {
void OpenURL(const std::string& url);
void Quit(int exitCode = 0);
std::string version();
std::filesystem::path persistentDataPath();
NetworkReachability internetReachability();
}  // namespace Application

namespace Clipboard {
void Set(const std::string& text);
std::string Get();
}  // namespace Clipboard

}  // namespace engine
