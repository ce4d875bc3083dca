#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace services {

// The settings of the hosted services and outbound links, from one TOML file; every value has a
// working default, so the file is optional. See docs/ARCHITECTURE.md ("Settings").
struct GameSettings {
  // Empty: the game starts its own backend in-process; else the address of a remote one.
  std::string serverUrl;
  // The page the connectivity probe asks for; empty means the backend's health page.
  std::string probeUrl;
  int probeTimeoutSeconds = 5;
  std::string privacyPolicyUrl = "https://tintrix-effect.app/privacy";
  std::string adsAppId = "tintrix-house-ads";
  std::string interstitialUnitId = "house-interstitial";
  std::string rewardedUnitId = "house-rewarded";
  std::string bannerUnitId;
  std::string adRequestKeyword = "brain-games";
  std::string speedBoardKey = "9c2a4e1f6b8d3a5c7e9f0b2d4a6c8e1f3b5d7a9c0e2f4b6d8a1c3e5f7b9d0a2c";
  std::string survivalBoardKey = "4f7b2d9e1c6a8f3b5d0e7c2a9f4b6d1e8c3a5f0b7d2e9c4a6f1b8d3e5c0a7f2b";
  // The OAuth client the Google sign-in uses; the backend's audience must be the same id.
  std::string googleWebClientId =
      "000000000000-tintrixeffectdevclient0000000000.apps.googleusercontent.com";
  // The "client secret" some providers issue to installed apps (not a secret there); usually
  // empty.
  std::string googleClientSecret;
  // The OpenID provider of the Google sign-in: an issuer address ("https://accounts.google.com"),
  // "backend" (the game's backend's development provider) or empty: the backend's when the game
  // runs its own, else Google's.
  std::string issuer;
  // How long a sign-in waits for the player to come back from the browser.
  int googleSignInTimeoutSeconds = 300;
  // "detect" (the network interfaces), "reachable" or "unreachable".
  std::string networkReachability = "detect";

  // Reads the file; missing keys keep their defaults. Problems (unreadable file, wrong types,
  // unknown keys) are returned as messages and the defaults stay in force for them.
  static GameSettings Load(const std::filesystem::path& file, std::vector<std::string>& problems);
  // The settings the current engine runs with (the defaults when none were installed).
  static const GameSettings& Current();
  static void Install(GameSettings settings);
};

}  // namespace services
