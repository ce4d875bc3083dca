#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"

namespace services {
class Ad;
}

namespace tintrix {

// The advert controller: keeps one interstitial and one rewarded advert loaded through the ads SDK
// and shows them when asked.
class AdMobScript : public engine::Component {
  ENGINE_COMPONENT(AdMobScript, engine::Component)
 public:
  std::string appId;
  std::string interId;
  std::string rewardedId;
  std::string bannerId;
  std::string requestKeyword = "brain-games";

  void ShowInterstitialAd();
  void ShowRewardedAdInGame(std::function<void(bool)> onRewardGranted);
  void ShowRewardedAd(int money);
  void LoadBannerAd();
  void DestroyBannerAd();

  bool interstitialReady() const;
  bool rewardedReady() const;

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void LoadInterstitialAd();
  void LoadRewardedAd();
  void CreateBannerView();
  void ListenToBannerEvents();
  void InterstitialEvent(services::Ad& ad);
  void RewardedAdEvents(services::Ad& ad);

  // The banner exists from its creation on; its advert arrives when the load answers.
  struct BannerView {
    std::shared_ptr<services::Ad> ad;
  };
  std::shared_ptr<BannerView> bannerView;
  std::shared_ptr<services::Ad> interstitialAd;
  std::shared_ptr<services::Ad> rewardedAd;
  // Answers of loads started before this controller was destroyed must not reach it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tintrix
