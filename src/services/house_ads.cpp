/*
 * Turns an advert request into one backend call, and the answer into an advert that can be shown
 * once. Initialize waits until the session's availability is settled; Load then parses the
 * creative and hands over a HouseAd, which opens its view on Show and dismisses it on Destroy. The
 * look is shared by pointer, so a loaded advert can outlive the SDK object that loaded it.
 */
#include "services/house_ads.h"

#include <utility>

#include "engine/engine.h"
#include "services/backend_request.h"
#include "services/backend_session.h"
#include "services/house_ad_view.h"

namespace services {

namespace {

const char* FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
  }
  return "interstitial";
}

// Members of the wrong type keep their defaults.
void Read(const nlohmann::ordered_json& j, const char* key, std::string& out) {
  if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
}
void Read(const nlohmann::ordered_json& j, const char* key, double& out) {
  if (auto it = j.find(key); it != j.end() && it->is_number()) out = it->get<double>();
}

// Only a missing or non-object creative counts as no advert. An empty object still gives one, with
// the struct's defaults: 5 seconds long, closable from 0, not rewarded.
std::optional<HouseCreative> ReadCreative(const nlohmann::ordered_json& answer) {
  if (!answer.is_object()) return std::nullopt;
  auto it = answer.find("creative");
  if (it == answer.end() || !it->is_object()) return std::nullopt;
  const nlohmann::ordered_json& j = *it;
  HouseCreative c;
  Read(j, "id", c.id);
  Read(j, "title", c.title);
  Read(j, "text", c.text);
  Read(j, "callToAction", c.callToAction);
  Read(j, "url", c.url);
  Read(j, "backgroundColor", c.backgroundColor);
  Read(j, "textColor", c.textColor);
  Read(j, "accentColor", c.accentColor);
  Read(j, "durationSeconds", c.durationSeconds);
  Read(j, "closableAfterSeconds", c.closableAfterSeconds);
  auto reward = j.find("reward");
  // The reward's contents are not read; being an object is enough.
  c.rewarded = reward != j.end() && reward->is_object();
  return c;
}

}  // namespace

// Ready once the session knows whether there is a backend at all.
void HouseAdsSdk::Initialize(std::function<void()> onInitialized) {
  BackendSession& session = BackendSession::Get();
  auto done = std::make_shared<std::function<void()>>(std::move(onInitialized));
  if (session.availability() != BackendSession::Availability::Starting) {
    engine::Engine::Current()->mainThread().Post([done] {
      if (*done) (*done)();
    });
    return;
  }
  // The listener needs its own id to remove itself, but the id exists only after AddListener
  // returns, so both share this holder. Zero means not stored yet or already finished.
  auto listener = std::make_shared<engine::ListenerId>(0);
  *listener = session.changed.AddListener([listener, done] {
    BackendSession& s = BackendSession::Get();
    if (*listener == 0 || s.availability() == BackendSession::Availability::Starting) return;
    s.changed.Remove(*listener);
    *listener = 0;
    if (*done) (*done)();
  });
}

void HouseAdsSdk::Load(AdFormat format, const std::string& unitId, const std::string& keyword,
                       LoadCallback onLoaded) {
  BackendCall call;
  call.path = "/v1/ads/units/" + EncodeSegment(unitId) + "?format=" + FormatName(format) +
              "&keyword=" + EncodeSegment(keyword);
  // Captures the look instead of this, so the answer does not depend on the SDK object still
  // existing.
  SendToBackend(std::move(call), [format, look = look_,
                                  done = std::move(onLoaded)](const BackendAnswer& answer) {
    if (!answer.ok) return done(nullptr, answer.ErrorText());
    std::optional<HouseCreative> creative = ReadCreative(answer.body);
    if (!creative) return done(nullptr, std::string("no creative in the answer"));
    // The requested format decides this, whatever the answer says.
    creative->banner = format == AdFormat::Banner;
    std::string info;
    if (auto it = answer.body.find("responseInfo"); it != answer.body.end() && it->is_string()) {
      info = it->get<std::string>();
    }
    done(std::make_shared<HouseAd>(std::move(*creative), std::move(info), look), std::nullopt);
  });
}

void HouseAd::Show(std::function<void()> onReward) {
  if (!CanShow()) {
    if (events.fullScreenFailed) events.fullScreenFailed("the advert was already shown");
    return;
  }
  // Set before the view opens, so a second Show during opening is refused.
  shown_ = true;
  view_ = &HouseAdView::Open(creative_, *look_, weak_from_this(), std::move(onReward));
}

void HouseAd::Destroy() {
  destroyed_ = true;
  // Cleared before the dismissal, so nothing the view does while closing reaches the owner's
  // handlers.
  events = {};
  if (view_ != nullptr) view_->Dismiss();
}

}  // namespace services
