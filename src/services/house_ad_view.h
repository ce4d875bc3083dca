#pragma once

#include <functional>
#include <memory>

#include "engine/component.h"
#include "services/house_ads.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace services {

class HouseAd;

// A shown house advert: a banner strip at the top of the screen, or the full-screen advert above
// every canvas. While it shows, the game behind it stands
// still (time scale 0), as a phone's game does behind an advert; the advert counts real frame
// time. An interstitial may be closed after its wait; a rewarded advert grants its reward once
// watched to its end, and closing it earlier grants nothing.
class HouseAdView : public engine::Component {
  ENGINE_COMPONENT(HouseAdView, engine::Component)
 public:
  static HouseAdView& Open(const HouseCreative& creative, const HouseAdLook& look,
                           std::weak_ptr<HouseAd> ad, std::function<void()> onReward);

  void Close();
  void Click();
  // Takes the advert down without telling anyone (the advert was destroyed).
  void Dismiss();

  bool closable() const { return elapsed_ + 1e-6 >= creative_.closableAfterSeconds; }
  bool rewardEarned() const { return rewardEarned_; }

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;

 protected:
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  void Build(const HouseAdLook& look);
  void BuildBanner(const HouseAdLook& look);
  void Finish(bool tell);
  void ShowStatus(double duration);
  // Gives the clock and the back key back to the game.
  void Release();

  HouseCreative creative_;
  std::weak_ptr<HouseAd> ad_;
  std::function<void()> onReward_;
  double elapsed_ = 0;
  bool opened_ = false;
  bool rewardEarned_ = false;
  bool finished_ = false;
  float timeScaleBefore_ = 1;
  engine::GameObject* closeButton_ = nullptr;
  engine::Image* progress_ = nullptr;
  engine::Text* status_ = nullptr;
  int shownStatus_ = -2;
};

// A loaded house advert.
class HouseAd : public Ad, public std::enable_shared_from_this<HouseAd> {
 public:
  HouseAd(HouseCreative creative, std::string responseInfo, std::shared_ptr<const HouseAdLook> look)
      : creative_(std::move(creative)),
        responseInfo_(std::move(responseInfo)),
        look_(std::move(look)) {}
  bool CanShow() const override { return !shown_ && !destroyed_; }
  void Show(std::function<void()> onReward) override;
  void Destroy() override;
  std::string ResponseInfo() const override { return responseInfo_; }
  const HouseCreative& creative() const { return creative_; }

 private:
  friend class HouseAdView;
  HouseCreative creative_;
  std::string responseInfo_;
  std::shared_ptr<const HouseAdLook> look_;
  HouseAdView* view_ = nullptr;
  bool shown_ = false;
  bool destroyed_ = false;
};

}  // namespace services
