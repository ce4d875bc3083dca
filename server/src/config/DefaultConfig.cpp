/*
 * Builds the configuration that ServerImpl::Start falls back to when it gets neither a config
 * object nor a config path. DefaultConfig fills in the remote config value, the leaderboards, the
 * ad units and the Google sign-in audience and issuers, and leaves other settings at the defaults
 * of the Config type. HouseAdverts supplies the ad units: a helper sets the wording and colours of
 * each creative, and timing and reward are added afterwards.
 */
#include "tintrix/server/ConfigFile.h"

namespace tintrix::server {
namespace {

// Timing and reward fields keep the AdCreative defaults here, so callers set them on the returned
// value.
AdCreative Creative(std::string id, std::string title, std::string text, std::string action,
                    std::string background, std::string accent) {
  AdCreative creative;
  creative.id = std::move(id);
  creative.title = std::move(title);
  creative.text = std::move(text);
  creative.callToAction = std::move(action);
  creative.backgroundColor = std::move(background);
  creative.accentColor = std::move(accent);
  return creative;
}

std::vector<AdUnit> HouseAdverts() {
  AdUnit interstitial;
  interstitial.id = "house-interstitial-1";
  interstitial.format = AdFormat::Interstitial;
  interstitial.creatives = {
      Creative("speed-mode", "How fast can you read the ink?",
               "Race the clock in Speed mode and beat your best time.", "Play Speed", "#1E2A44",
               "#F7A955"),
      Creative("survival-mode", "Three lives. Endless questions.",
               "How long can you last in Survival? Climb the board.", "Play Survival", "#3A1E44",
               "#55C7F7"),
  };
  // Iterates by reference, since changes to a copy would be lost.
  for (auto& creative : interstitial.creatives) {
    creative.durationSeconds = 5;
    creative.closableAfterSeconds = 2;
  }

  AdUnit rewarded;
  rewarded.id = "house-rewarded-1";
  rewarded.format = AdFormat::Rewarded;
  AdCreative life = Creative("extra-life", "One more try",
                             "Watch to the end and keep your run going with an extra life.",
                             "Continue", "#14352B", "#7BE36A");
  life.durationSeconds = 5;
  life.closableAfterSeconds = 0;
  life.rewardType = "ExtraLife";
  life.rewardAmount = 1;
  // The list stores a copy, so the fields of life must be set before this line; the same holds for
  // strip below.
  rewarded.creatives = {life};

  AdUnit banner;
  banner.id = "house-banner-1";
  banner.format = AdFormat::Banner;
  AdCreative strip = Creative("tap-the-colour", "Tintrix Effect", "Tap the colour, not the word.",
                              "Play", "#1E2A44", "#F7A955");
  strip.durationSeconds = 30;
  banner.creatives = {strip};

  return {interstitial, rewarded, banner};
}

}  // namespace

Config DefaultConfig() {
  Config config;
  config.remoteConfig = {
      {"Game_Data",
       R"({"Version":"1.0.0","TintrixEffectUrl":"https://tintrix-effect.example/store",)"
       R"("MoreGamesUrl":"https://tintrix-effect.example/games"})"},
  };
  LeaderboardConfig speed;
  speed.name = "Tintrix_Speed";
  speed.key = "1c0adeccbc22beaedbbfb1bc38352d3a93a2ec5e71b44b5a7918d33617a4a77f";
  // Speed is a race against the clock, so low scores rank first, while survival below ranks high
  // scores first.
  speed.order = SortOrder::Ascending;
  speed.update = UpdateRule::Best;
  LeaderboardConfig survival;
  survival.name = "Tintrix_Survive";
  survival.key = "5aaeb89f0ba2344f178d0a36a52c705cf6913df5f71a8f90ed6a577a6b03a902";
  survival.order = SortOrder::Descending;
  survival.update = UpdateRule::Best;
  config.leaderboards = {speed, survival};
  config.adUnits = HouseAdverts();
  config.auth.google.audience =
      "000000000000-tintrixeffectdevclient0000000000.apps.googleusercontent.com";
  // Google writes the issuer claim of its ID tokens with or without the scheme, so both spellings
  // are listed.
  config.auth.google.issuers = {"https://accounts.google.com", "accounts.google.com"};
  return config;
}

}  // namespace tintrix::server
