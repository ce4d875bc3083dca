/*
 * Loads interstitial, rewarded and banner adverts through the ads SDK, holds the current one of
 * each kind and shows it on request. Start loads the two full-screen kinds; when one closes or
 * fails to open, its event handler releases it and requests the next. The banner is loaded only on
 * demand and lives in a shared holder, through which a late answer can tell whether its banner
 * still exists. Load answers arrive through callbacks, so each checks that its target is still
 * there before using it.
 */
#include "ads/ad_mob_script.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/inspect.h"
#include "services/ads_sdk.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"

namespace tintrix {

using engine::Debug::Log;
using engine::Debug::LogError;
using services::AdFormat;
using services::AdsSdk;

void AdMobScript::Awake() {
  // The callback captures nothing, so it needs no check that the controller still exists when it
  // runs.
  AdsSdk::Get().Initialize([] { Log("Ads Initialised !!"); });
}

void AdMobScript::Start() {
  LoadInterstitialAd();
  LoadRewardedAd();
}

// Held adverts go with the controller, so none of their listeners outlives it.
void AdMobScript::OnDestroy() {
  // The loop goes over the addresses of the two members, so reset() empties the members themselves
  // and not copies of them.
  for (auto* ad : {&interstitialAd, &rewardedAd}) {
    if (*ad) (*ad)->Destroy();
    ad->reset();
  }
  // The holder can exist without an advert while a load is pending, hence both tests. Dropping the
  // holder also expires the weak pointer of that load, so its late answer destroys the advert
  // instead of showing it.
  if (bannerView && bannerView->ad) bannerView->ad->Destroy();
  bannerView.reset();
}

void AdMobScript::LoadInterstitialAd() {
  // Emptying the slot first makes interstitialReady() false until a new advert has arrived.
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd.reset();
  }
  // The alive_ member is the sole owner of this flag, so the weak pointer expires when the
  // controller object is freed.
  std::weak_ptr<bool> alive = alive_;
  AdsSdk::Get().Load(
      AdFormat::Interstitial, interId, requestKeyword,
      [this, alive](std::shared_ptr<services::Ad> ad, std::optional<std::string> error) {
        // This has to come before any use of a member, because the captured this pointer dangles
        // once the flag has expired.
        if (alive.expired()) return;
        // A missing advert or an error text counts as failure, and the slot stays empty; value_or
        // covers a failure that came without a text.
        if (!ad || error) {
          Log("Interstitial ad failed to load" + error.value_or(""));
          return;
        }
        Log("Interstitial ad loaded !!" + ad->ResponseInfo());
        // Sharing ownership here keeps the advert alive after the callback returns.
        interstitialAd = ad;
        InterstitialEvent(*ad);
      });
}

// Runs for each interstitial that arrives, because the handlers belong to the advert and not to
// the controller.
void AdMobScript::InterstitialEvent(services::Ad& ad) {
  ad.events.paid = [](std::int64_t value, const std::string& currency) {
    Log("Interstitial ad paid " + std::to_string(value) + " " + currency + ".");
  };
  ad.events.impressionRecorded = [] { Log("Interstitial ad recorded an impression."); };
  ad.events.clicked = [] { Log("Interstitial ad was clicked."); };
  ad.events.fullScreenOpened = [] {
    // The interval restarts when the advert opens and not when a show is requested, so a request
    // that never raises this event leaves it unchanged.
    if (GameManager::Instance != nullptr) GameManager::Instance->ResetAdInterval();
    Log("Interstitial ad full screen content opened.");
  };
  ad.events.fullScreenClosed = [this] {
    Log("Interstitial ad full screen content closed.");
    LoadInterstitialAd();
  };
  ad.events.fullScreenFailed = [this](const std::string& error) {
    LogError("Interstitial ad failed to open full screen content with error : " + error);
    LoadInterstitialAd();
  };
}

void AdMobScript::ShowInterstitialAd() {
  if (interstitialAd && interstitialAd->CanShow()) {
    // The argument is the reward callback, which an interstitial has no use for.
    interstitialAd->Show(nullptr);
  } else {
    Log("Intersititial ad not ready!!");
  }
}

void AdMobScript::LoadRewardedAd() {
  if (rewardedAd) {
    rewardedAd->Destroy();
    rewardedAd.reset();
  }
  std::weak_ptr<bool> alive = alive_;
  AdsSdk::Get().Load(
      AdFormat::Rewarded, rewardedId, requestKeyword,
      [this, alive](std::shared_ptr<services::Ad> ad, std::optional<std::string> error) {
        if (alive.expired()) return;
        if (!ad || error) {
          Log("Rewarded failed to load" + error.value_or(""));
          return;
        }
        Log("Rewarded ad loaded !!");
        rewardedAd = ad;
        RewardedAdEvents(*ad);
      });
}

void AdMobScript::RewardedAdEvents(services::Ad& ad) {
  ad.events.paid = [](std::int64_t value, const std::string& currency) {
    Log("Rewarded ad paid " + std::to_string(value) + " " + currency + ".");
  };
  ad.events.impressionRecorded = [] { Log("Rewarded ad recorded an impression."); };
  ad.events.clicked = [] { Log("Rewarded ad was clicked."); };
  ad.events.fullScreenOpened = [] { Log("Rewarded ad full screen content opened."); };
  ad.events.fullScreenClosed = [this] {
    Log("Rewarded ad full screen content closed.");
    LoadRewardedAd();
  };
  ad.events.fullScreenFailed = [this](const std::string& error) {
    LogError("Rewarded ad failed to open full screen content with error : " + error);
    LoadRewardedAd();
  };
}

// The caller gets true when the SDK runs the show callback, or false at once when no advert can be
// shown. If an advert ends without that callback, nothing is reported from here, so a caller must
// not block while it waits for an answer.
void AdMobScript::ShowRewardedAdInGame(std::function<void(bool)> onRewardGranted) {
  if (rewardedAd && rewardedAd->CanShow()) {
    rewardedAd->Show([cb = std::move(onRewardGranted)] {
      AudioManager::Play(5, "Success");
      if (cb) cb(true);
    });
    // Falling through would reach a function object that has already been moved into the lambda.
    return;
  }
  if (onRewardGranted) onRewardGranted(false);
}

void AdMobScript::ShowRewardedAd(int) {
  if (!rewardedAd || !rewardedAd->CanShow()) {
    Log("Rewarded ad not ready");
    return;
  }
  rewardedAd->Show([] {
    Log("Give reward to player !!");
    AudioManager::Play(1, "ShopBuy");
  });
}

void AdMobScript::LoadBannerAd() {
  CreateBannerView();
  ListenToBannerEvents();
  Log("Loading banner Ad !!");
  // Observes the holder without owning it. If the banner is destroyed or replaced during the load,
  // lock() gives null and the arriving advert is destroyed, since nothing else would hold it.
  std::weak_ptr<BannerView> view = bannerView;
  AdsSdk::Get().Load(
      AdFormat::Banner, bannerId, requestKeyword,
      [view](std::shared_ptr<services::Ad> ad, std::optional<std::string> error) {
        std::shared_ptr<BannerView> banner = view.lock();
        if (!banner) {
          if (ad) ad->Destroy();
          return;
        }
        if (!ad || error) {
          LogError("Banner view failed to load an ad with error : " + error.value_or(""));
          return;
        }
        banner->ad = ad;
        ad->events.paid = [](std::int64_t value, const std::string& currency) {
          Log("Banner view paid " + std::to_string(value) + " " + currency + ".");
        };
        ad->events.impressionRecorded = [] { Log("Banner view recorded an impression."); };
        ad->events.clicked = [] { Log("Banner view was clicked."); };
        ad->events.fullScreenOpened = [] { Log("Banner view full screen content opened."); };
        ad->events.fullScreenClosed = [] { Log("Banner view full screen content closed."); };
        Log("Banner view loaded an ad with response : " + ad->ResponseInfo());
        ad->Show(nullptr);  // a loaded banner takes its place at the top of the screen
      });
}

void AdMobScript::CreateBannerView() {
  // A fresh holder replaces the old one instead of being reused, which cuts off earlier loads:
  // after two quick calls to LoadBannerAd, only the second can still show its advert.
  if (bannerView) DestroyBannerAd();
  bannerView = std::make_shared<BannerView>();
}

// The banner's listeners are added when its advert arrives (in LoadBannerAd).
void AdMobScript::ListenToBannerEvents() {}

void AdMobScript::DestroyBannerAd() {
  if (!bannerView) return;
  Log("Destroying banner Ad");
  if (bannerView->ad) bannerView->ad->Destroy();
  bannerView.reset();
}

bool AdMobScript::interstitialReady() const {
  return interstitialAd && interstitialAd->CanShow();
}
bool AdMobScript::rewardedReady() const {
  return rewardedAd && rewardedAd->CanShow();
}

void AdMobScript::Inspect(nlohmann::ordered_json& out) const {
  out["interstitialReady"] = interstitialReady();
  out["rewardedReady"] = rewardedReady();
  // The two banner values differ while a load is pending or after it has failed: banner is true
  // and bannerLoaded is false.
  out["banner"] = static_cast<bool>(bannerView);
  out["bannerLoaded"] = bannerView != nullptr && bannerView->ad != nullptr;
}

void AdMobScript::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("ShowInterstitialAd", this, &AdMobScript::ShowInterstitialAd);
  ops.Add("ShowRewardedAd", this, &AdMobScript::ShowRewardedAd);
  ops.Add("LoadBannerAd", this, &AdMobScript::LoadBannerAd);
  ops.Add("DestroyBannerAd", this, &AdMobScript::DestroyBannerAd);
}

}  // namespace tintrix
