/*
 * Builds and runs the game's own adverts, either a strip across the top or a full-screen page.
 * Open creates the object tree and, for a full-screen advert, stops the game clock and takes over
 * the Escape key. Update then reports the opening, counts real time towards the close button and
 * the reward, and keeps the status line current. Close, Dismiss and the scene's own teardown all
 * end the view, and finished_ makes sure that only the first of them restores the clock and the
 * key. The advert is held weakly, so it is locked before each event.
 */
#include "services/house_ad_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/tr.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace services {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

constexpr int kAboveEverything = 1000;
constexpr float kBannerHeight = 170;

// Accepts a hash sign and six hex digits, so "#F7A955" gives 0xF7A955. "#FFF" fails the length
// test, and "#12G456" fails because strtoul stops at the G, short of the end; both give the
// fallback.
Color ParseColor(const std::string& hex, Color fallback) {
  if (hex.size() != 7 || hex[0] != '#') return fallback;
  char* end = nullptr;
  const unsigned long rgb = std::strtoul(hex.c_str() + 1, &end, 16);
  return end == hex.c_str() + 7 ? Color::FromHex(static_cast<unsigned>(rgb)) : fallback;
}

GameObject& Box(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
  GameObject& o = engine::Engine::Current()->world().CreateObject(name, parent);
  o.transform().SetFixed(pos, size);
  return o;
}

// The advert's own words come as they are; the view's words arrive translated.
engine::Text& Words(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos,
                    Vec2 size, float fontSize, Color color, bool bold) {
  engine::Text& t = Box(parent, name, pos, size).AddComponent<engine::Text>();
  t.SetRawText(text);
  t.SetFontSize(fontSize);
  t.color = color;
  t.bold = bold;
  // Words take no pointer hits, so a press on a label reaches the button behind it.
  t.raycastTarget = false;
  return t;
}

engine::Button& Pressable(GameObject& o, engine::Image& face, std::function<void()> onClick) {
  engine::Button& b = o.AddComponent<engine::Button>();
  b.targetGraphic = &face;
  b.onClick.AddPersistentListener(std::move(onClick));
  return b;
}

}  // namespace

HouseAdView& HouseAdView::Open(const HouseCreative& creative, const HouseAdLook& look,
                               std::weak_ptr<HouseAd> ad, std::function<void()> onReward) {
  engine::World& world = engine::Engine::Current()->world();
  engine::World::BuildScope scope(world);
  GameObject& root = world.CreateObject(creative.banner     ? "BannerAd"
                                        : creative.rewarded ? "RewardedAd"
                                                            : "InterstitialAd");
  root.transform().Stretch();
  root.AddComponent<engine::Canvas>().sortingOrder = kAboveEverything;
  HouseAdView& view = root.AddComponent<HouseAdView>();
  view.creative_ = creative;
  view.ad_ = std::move(ad);
  view.onReward_ = std::move(onReward);
  // Banners leave before the clock and the key are touched. Release skips banners for the same
  // reason, so the two tests must stay in step.
  if (creative.banner) {
    view.BuildBanner(look);
    return view;
  }
  view.Build(look);
  // Must be read before the clock is stopped, or Release would restore a scale of 0.
  view.timeScaleBefore_ = engine::Time::timeScale();
  engine::Time::SetTimeScale(0);
  // The back key belongs to the advert: it closes it once that is allowed.
  engine::Engine::Current()->input().SetKeyInterceptor([&view](engine::Key key) {
    if (key != engine::Key::Escape) return false;
    view.Close();
    return true;
  });
  return view;
}

// A strip across the top; the rest of the screen stays the game's.
void HouseAdView::BuildBanner(const HouseAdLook& look) {
  GameObject& root = gameObject();
  RectTransform& t = root.transform();
  // Replaces the full stretch set in Open. Both anchors sit on the top edge and span its width, so
  // a sizeDelta of {0, 170} means the parent's full width and 170 units of height, hanging down
  // from the pivot at the top.
  t.anchorMin = {0, 1};
  t.anchorMax = {1, 1};
  t.pivot = {0.5f, 1};
  t.anchoredPosition = {0, 0};
  t.sizeDelta = {0, kBannerHeight};
  const Color background = ParseColor(creative_.backgroundColor, Color::FromHex(0x1E2A44));
  const Color ink = ParseColor(creative_.textColor, Color::White());
  const Color accent = ParseColor(creative_.accentColor, Color::FromHex(0xF7A955));
  engine::Image& strip = root.AddComponent<engine::Image>();
  strip.color = background;
  // The whole strip is the click target. A banner has no close button and Close ignores it, so
  // Dismiss or the scene's teardown removes it.
  Pressable(root, strip, [this] { Click(); });
  auto art = look.artByCreative.find(creative_.id);
  const std::string& artName = art != look.artByCreative.end() ? art->second : look.fallbackArt;
  engine::Image& picture = Box(&root, "Art", {0, 0}, {110, 110}).AddComponent<engine::Image>();
  picture.transform().anchorMin = picture.transform().anchorMax = {0, 0.5f};
  picture.transform().anchoredPosition = {90, 0};
  picture.sprite = engine::Engine::Current()->assets().sprite(artName);
  // White leaves a full-colour sprite as drawn; other art is tinted with the advert's accent.
  picture.color = look.fullColourArt.count(artName) ? Color::White() : accent;
  picture.preserveAspect = true;
  picture.raycastTarget = false;
  Words(&root, "Title", creative_.title, {40, 28}, {700, 60}, 44, ink, true);
  Words(&root, "Text", creative_.text, {40, -32}, {700, 60}, 32, ink.WithAlpha(0.8f), false);
  RectTransform& badge =
      Words(&root, "Badge", engine::Tr("Ad"), {-50, 0}, {80, 50}, 28, ink.WithAlpha(0.6f), true)
          .transform();
  badge.anchorMin = badge.anchorMax = {1, 0.5f};
}

void HouseAdView::Build(const HouseAdLook& look) {
  GameObject& root = gameObject();
  const Color background = ParseColor(creative_.backgroundColor, Color::FromHex(0x1E2A44));
  const Color ink = ParseColor(creative_.textColor, Color::White());
  const Color accent = ParseColor(creative_.accentColor, Color::FromHex(0xF7A955));
  engine::Image& cover = root.AddComponent<engine::Image>();
  cover.color = background;

  engine::Image& glow = Box(&root, "Glow", {0, 360}, {620, 620}).AddComponent<engine::Image>();
  glow.color = accent.WithAlpha(0.16f);
  // Half of the 620 side, which rounds the square into a circle; the close button does the same
  // with 65 of 130.
  glow.cornerRadius = 310;
  glow.raycastTarget = false;
  auto art = look.artByCreative.find(creative_.id);
  const std::string& artName = art != look.artByCreative.end() ? art->second : look.fallbackArt;
  engine::Image& picture = Box(&root, "Art", {0, 360}, {380, 380}).AddComponent<engine::Image>();
  picture.sprite = engine::Engine::Current()->assets().sprite(artName);
  picture.color = look.fullColourArt.count(artName) ? Color::White() : accent;
  picture.preserveAspect = true;
  picture.raycastTarget = false;

  Words(&root, "Badge", engine::Tr(creative_.rewarded ? "Reward" : "Ad"), {-380, 860}, {200, 70},
        36, ink.WithAlpha(0.7f), true);
  Words(&root, "Title", creative_.title, {0, -100}, {900, 200}, 76, ink, true);
  Words(&root, "Text", creative_.text, {0, -290}, {860, 200}, 44, ink.WithAlpha(0.85f), false);

  engine::Image& action =
      Box(&root, "CallToAction", {0, -520}, {620, 150}).AddComponent<engine::Image>();
  action.color = accent;
  action.cornerRadius = 40;
  Words(&action.gameObject(), "Label", creative_.callToAction, {0, 0}, {600, 150}, 56, background,
        true);
  Pressable(action.gameObject(), action, [this] { Click(); });

  engine::Image& track = Box(&root, "Progress", {0, -760}, {800, 16}).AddComponent<engine::Image>();
  track.color = ink.WithAlpha(0.2f);
  track.cornerRadius = 8;
  track.raycastTarget = false;
  // progress_, status_ and closeButton_ are set only in this full-screen layout, hence the null
  // tests where they are used.
  progress_ = &Box(&track.gameObject(), "Fill", {0, 0}, {800, 16}).AddComponent<engine::Image>();
  progress_->color = accent;
  progress_->cornerRadius = 8;
  progress_->type = engine::ImageType::Filled;
  progress_->fillAmount = 0;
  progress_->raycastTarget = false;
  status_ = &Words(&root, "Status", "", {0, -830}, {900, 80}, 40, ink.WithAlpha(0.8f), false);

  engine::Image& close =
      Box(&root, "CloseButton", {420, 850}, {130, 130}).AddComponent<engine::Image>();
  close.color = Color::Black().WithAlpha(0.35f);
  close.cornerRadius = 65;
  engine::Image& cross =
      Box(&close.gameObject(), "Icon", {0, 0}, {64, 64}).AddComponent<engine::Image>();
  cross.sprite = engine::Engine::Current()->assets().sprite(look.closeIcon);
  cross.color = ink;
  cross.raycastTarget = false;
  Pressable(close.gameObject(), close, [this] { Close(); });
  closeButton_ = &close.gameObject();
  // Hidden unless closing is allowed from the start. Update shows it later and never hides it
  // again.
  closeButton_->SetActive(closable());
}

// Real frame time: the game's clock stands still while the advert shows.
void HouseAdView::Update(float) {
  // A banner needs only its first update, to report the impression; after that it has nothing to
  // count.
  if (finished_ || (creative_.banner && opened_)) return;
  if (!opened_) {
    // The events are sent from the first update rather than from Open, so the handlers run once
    // the view is fully built. That frame adds nothing to elapsed_, so the time spent building is
    // not counted as viewing time.
    opened_ = true;
    auto ad = ad_.lock();
    if (creative_.banner) {
      if (ad && ad->events.impressionRecorded) ad->events.impressionRecorded();
      return;
    }
    if (ad && ad->events.fullScreenOpened) ad->events.fullScreenOpened();
    if (ad && ad->events.impressionRecorded) ad->events.impressionRecorded();
    // A handler just called may have dismissed the advert, and Finish has then already asked for
    // this object's destruction.
    if (finished_) return;
  } else {
    elapsed_ += engine::Engine::Current()->time().unscaledDeltaTime;
  }
  // The floor keeps a duration of zero from dividing by zero below. With 5 seconds, an elapsed
  // time of 2.5 fills half the bar.
  const double duration = std::max(creative_.durationSeconds, 1e-3);
  if (progress_ != nullptr) progress_->SetFillAmount(static_cast<float>(elapsed_ / duration));
  if (closeButton_ != nullptr && !closeButton_->activeSelf() && closable())
    closeButton_->SetActive(true);
  // The small tolerance absorbs rounding in the summed frame times, so 4.9999999 counts as 5. The
  // flag goes up before the callback, so the reward is given once per view.
  if (creative_.rewarded && !rewardEarned_ && elapsed_ + 1e-6 >= duration) {
    rewardEarned_ = true;
    if (onReward_) onReward_();
  }
  ShowStatus(duration);
}

// The status line changes once a second (or at the reward), so a steady frame builds no text.
void HouseAdView::ShowStatus(double duration) {
  if (status_ == nullptr) return;
  const double until = creative_.rewarded ? duration : creative_.closableAfterSeconds;
  // Rounds up, so with 5 seconds to wait and 2.3 elapsed it shows 3, and 0 appears only when the
  // wait is over. Taking off 1e-6 keeps a sum that falls just short of 2 from showing 4 instead of
  // 3.
  const int left = std::max(0, static_cast<int>(std::ceil(until - elapsed_ - 1e-6)));
  // -1 cannot clash with a countdown value, which is never below 0, so earning the reward changes
  // the key even when the count already stands at 0.
  const int key = rewardEarned_ ? -1 : left;
  if (key == shownStatus_) return;
  shownStatus_ = key;
  if (creative_.rewarded) {
    status_->SetRawText(rewardEarned_
                            ? engine::Tr("Reward earned")
                            : engine::TrFormat("Reward in {seconds} s", fmt::arg("seconds", left)));
  } else {
    status_->SetRawText(
        left > 0 ? engine::TrFormat("Close in {seconds} s", fmt::arg("seconds", left)) : "");
  }
}

// The player's way out, shared by the button, the Escape key and the Close operation; it does
// nothing until closable() allows it.
void HouseAdView::Close() {
  if (finished_ || creative_.banner || !closable()) return;
  Finish(true);
}

// Takes the view down regardless of closable(), banners included, and sends no fullScreenClosed
// event.
void HouseAdView::Dismiss() {
  Finish(false);
}

// The order matters: the clock and key are restored and the advert's view_ is cleared before the
// closed event. A handler that opens another full-screen advert therefore saves the real time
// scale, not 0. The local ad keeps the advert alive through that call, which uses no member of the
// view after Destroy.
void HouseAdView::Finish(bool tell) {
  if (finished_) return;
  finished_ = true;
  Release();
  auto ad = ad_.lock();
  if (ad) ad->view_ = nullptr;
  gameObject().world().Destroy(&gameObject());
  if (tell && ad && ad->events.fullScreenClosed) ad->events.fullScreenClosed();
}

// Taken down with its scene: the game's clock must not stay stopped.
void HouseAdView::OnDestroy() {
  // After Finish there is nothing left to do; releasing again could restart the clock under an
  // advert opened since.
  if (finished_) return;
  finished_ = true;
  Release();
  if (auto ad = ad_.lock()) ad->view_ = nullptr;
}

void HouseAdView::Release() {
  if (creative_.banner) return;
  engine::Time::SetTimeScale(timeScaleBefore_);
  engine::Engine::Current()->input().SetKeyInterceptor(nullptr);
}

// Leaves the advert open. The click is reported even when the creative has no address to open.
void HouseAdView::Click() {
  if (finished_) return;
  if (!creative_.url.empty()) engine::Application::OpenURL(creative_.url);
  auto ad = ad_.lock();
  if (ad && ad->events.clicked) ad->events.clicked();
}

void HouseAdView::Inspect(nlohmann::ordered_json& out) const {
  out["creative"] = creative_.id;
  out["rewarded"] = creative_.rewarded;
  out["banner"] = creative_.banner;
  out["elapsed"] = elapsed_;
  out["durationSeconds"] = creative_.durationSeconds;
  out["closable"] = closable();
  out["rewardEarned"] = rewardEarned_;
  out["url"] = creative_.url;
}

void HouseAdView::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("Close", this, &HouseAdView::Close);
  ops.Add("Click", this, &HouseAdView::Click);
}

}  // namespace services
