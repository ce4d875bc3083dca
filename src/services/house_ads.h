#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "services/ads_sdk.h"

namespace services {

// One house creative as the backend's advert inventory hands it out.
struct HouseCreative {
  std::string id;
  std::string title;
  std::string text;
  std::string callToAction;
  std::string url;
  std::string backgroundColor = "#1E2A44";
  std::string textColor = "#FFFFFF";
  std::string accentColor = "#F7A955";
  double durationSeconds = 5;
  double closableAfterSeconds = 0;
  bool rewarded = false;
  bool banner = false;  // a strip at the top of the screen instead of a full-screen advert
};

// How house adverts look on this device: the sprite drawn for each creative id (our own art),
// the fallback picture, and the close icon.
struct HouseAdLook {
  std::map<std::string, std::string> artByCreative;
  // Pictures drawn in their own colours; the others are white drawings tinted with the accent.
  std::set<std::string> fullColourArt;
  std::string fallbackArt;
  std::string closeIcon;
};

// An ads SDK over the backend's advert inventory: each load asks the backend for the unit's next
// creative and answers exactly once, on the main thread; a shown advert covers every canvas.
class HouseAdsSdk : public AdsSdk {
 public:
  explicit HouseAdsSdk(HouseAdLook look = {}) : look_(std::make_shared<HouseAdLook>(look)) {}
  void Initialize(std::function<void()> onInitialized) override;
  void Load(AdFormat format, const std::string& unitId, const std::string& keyword,
            LoadCallback onLoaded) override;

 private:
  std::shared_ptr<const HouseAdLook> look_;
};

}  // namespace services
