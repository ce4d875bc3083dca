/*
 * Answers the game's requests to the operating system from recorded state, passing them on to
 * hooks where those are set. The Application and Clipboard functions forward to the current
 * engine's Platform, so they need an engine to exist.
 */
#include "engine/platform.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

namespace {
bool AnyInterfaceUp() {
  ifaddrs* list = nullptr;
  // A failed query counts as no network.
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    const unsigned flags = i->ifa_flags;
    // Loopback is skipped because it is up even on a machine with no network. A match means a link
    // is present, not that a remote host answers.
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) up = true;
  }
  freeifaddrs(list);
  return up;
}
}  // namespace

NetworkReachability Platform::internetReachability() const {
  // A forced mode returns without looking at the interfaces.
  switch (reachabilityMode) {
    case ReachabilityMode::Reachable:
      return NetworkReachability::ReachableViaLocalAreaNetwork;
    case ReachabilityMode::NotReachable:
      return NetworkReachability::NotReachable;
    case ReachabilityMode::Detect:
      break;
  }
  // The kind of link is not examined: any match is reported as local area.
  return AnyInterfaceUp() ? NetworkReachability::ReachableViaLocalAreaNetwork
                          : NetworkReachability::NotReachable;
}

void Platform::OpenURL(const std::string& url) {
  // Recorded before the hook runs, so openedUrls() lists the link with or without one.
  opened_.push_back(url);
  if (openUrlHook) openUrlHook(url);
}

void Platform::SetClipboard(const std::string& text) {
  clipboard_ = text;
  if (setClipboardHook) setClipboardHook(text);
}

std::string Platform::GetClipboard() const {
  // With a hook set, its answer wins over the text kept by SetClipboard.
  if (getClipboardHook) return getClipboardHook();
  return clipboard_;
}

void Platform::SetFocused(bool focused) {
  if (focused == focused_) return;
  // Stored before the listeners run, so one that reads focused() sees the new value.
  focused_ = focused;
  onFocusChanged.Invoke(focused);
}

// Only records the request, to be read through quitRequested(); a second call replaces the exit
// code.
void Platform::Quit(int exitCode) {
  quit_ = true;
  exitCode_ = exitCode;
}

namespace Application {
void OpenURL(const std::string& url) {
  Engine::Current()->platform().OpenURL(url);
}
void Quit(int exitCode) {
  Engine::Current()->platform().Quit(exitCode);
}
std::string version() {
  return Engine::Current()->platform().version;
}
std::filesystem::path persistentDataPath() {
  return Engine::Current()->platform().dataDir;
}
NetworkReachability internetReachability() {
  return Engine::Current()->platform().internetReachability();
}
}  // namespace Application

namespace Clipboard {
void Set(const std::string& text) {
  Engine::Current()->platform().SetClipboard(text);
}
std::string Get() {
  return Engine::Current()->platform().GetClipboard();
}
}  // namespace Clipboard

}  // namespace engine
