#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace services {

enum class AdFormat { Interstitial, Rewarded, Banner };

// Listeners of one advert, raised on the main thread.
struct AdEvents {
  std::function<void(std::int64_t value, const std::string& currency)> paid;
  std::function<void()> impressionRecorded;
  std::function<void()> clicked;
  std::function<void()> fullScreenOpened;
  std::function<void()> fullScreenClosed;
  std::function<void(const std::string& error)> fullScreenFailed;
};

// A loaded advert.
class Ad {
 public:
  virtual ~Ad() = default;
  virtual bool CanShow() const = 0;
  // Shows it; for a rewarded advert `onReward` runs when the player has earned the reward.
  virtual void Show(std::function<void()> onReward) = 0;
  virtual void Destroy() = 0;
  virtual std::string ResponseInfo() const = 0;
  AdEvents events;
};

// The ads SDK the advert controller drives. Every answer comes on the main thread.
class AdsSdk {
 public:
  using LoadCallback =
      std::function<void(std::shared_ptr<Ad> ad, std::optional<std::string> error)>;
  virtual ~AdsSdk() = default;
  virtual void Initialize(std::function<void()> onInitialized) = 0;
  // Exactly one answer per load.
  virtual void Load(AdFormat format, const std::string& unitId, const std::string& keyword,
                    LoadCallback onLoaded) = 0;

  // The current engine's SDK: the one installed, else one with no advert inventory.
  static AdsSdk& Get();
  static void Install(std::shared_ptr<AdsSdk> sdk);
};

// An SDK with no inventory connected: it initialises, and every load fails.
class NoInventoryAdsSdk : public AdsSdk {
 public:
  void Initialize(std::function<void()> onInitialized) override;
  void Load(AdFormat format, const std::string& unitId, const std::string& keyword,
            LoadCallback onLoaded) override;
};

}  // namespace services
