#pragma once

#include <array>
#include <string>

// The names under which the game's art is registered in engine::Assets. Scenes look sprites and
// clips up by these names.
namespace art {

// Colour cells, panels and the title.
inline constexpr const char* kCellFace = "CellFace";        // white, tinted by the cell's ink
inline constexpr const char* kTitleBanner = "TitleBanner";  // backdrop behind the "TINTRIX" label
inline constexpr const char* kMenuPattern = "MenuPattern";  // seamless tile, kMenuPatternPeriod
inline constexpr float kMenuPatternPeriod = 360;            // canvas units, both directions

// End-of-game statistics, in the order of their icon index.
inline constexpr std::array<const char*, 7> kStatIcons = {
    "StatCurrentScore", "StatBestScore",   "StatCorrectAnswers", "StatCorrectPercentage",
    "StatBestStreak",   "StatCurrentTime", "StatBestTime"};

// Colour symbols, by palette colour id 1..10 (entry id - 1): one simple shape per colour, so that
// an ink can be told without telling hues apart.
inline constexpr int kSymbolCount = 10;
inline constexpr std::array<const char*, kSymbolCount> kSymbols = {
    "SymbolCircle", "SymbolTriangle", "SymbolSquare", "SymbolDiamond", "SymbolStar",
    "SymbolPlus",   "SymbolRing",     "SymbolHeart",  "SymbolMoon",    "SymbolBars"};

// Leaderboard rank medals: first, second, third.
inline constexpr std::array<const char*, 3> kMedals = {"MedalFirst", "MedalSecond", "MedalThird"};

// Profile pictures, by avatar index 0..13.
inline constexpr int kAvatarCount = 14;
inline constexpr std::array<const char*, kAvatarCount> kAvatars = {
    "Avatar0", "Avatar1", "Avatar2", "Avatar3",  "Avatar4",  "Avatar5",  "Avatar6",
    "Avatar7", "Avatar8", "Avatar9", "Avatar10", "Avatar11", "Avatar12", "Avatar13"};
// The picture of an avatar index; indices outside 0..13 give avatar 0.
inline const char* AvatarSprite(int index) {
  return kAvatars[index >= 0 && index < kAvatarCount ? static_cast<std::size_t>(index) : 0];
}

// Switches of the settings and pause menus, on and off.
inline constexpr const char* kMusicOn = "MusicOn";
inline constexpr const char* kMusicOff = "MusicOff";
inline constexpr const char* kSoundOn = "SoundOn";
inline constexpr const char* kSoundOff = "SoundOff";
inline constexpr const char* kVibrationOn = "VibrationOn";
inline constexpr const char* kVibrationOff = "VibrationOff";
inline constexpr const char* kNotificationOn = "NotificationOn";
inline constexpr const char* kNotificationOff = "NotificationOff";

// Life markers in Survival: a full heart, and the empty slot a lost one leaves.
inline constexpr const char* kHeart = "Heart";
inline constexpr const char* kHeartSlot = "HeartSlot";

// Small UI icons: white line drawings, tinted by the image colour.
inline constexpr const char* kPause = "IconPause";
inline constexpr const char* kPlay = "IconPlay";
inline constexpr const char* kRetry = "IconRetry";
inline constexpr const char* kHome = "IconHome";
inline constexpr const char* kBack = "IconBack";
inline constexpr const char* kClose = "IconClose";
inline constexpr const char* kSettings = "IconSettings";
inline constexpr const char* kProfile = "IconProfile";
inline constexpr const char* kLeaderboard = "IconLeaderboard";
inline constexpr const char* kTutorial = "IconTutorial";
inline constexpr const char* kArrowLeft = "IconArrowLeft";
inline constexpr const char* kArrowRight = "IconArrowRight";
inline constexpr const char* kShare = "IconShare";
inline constexpr const char* kStar = "IconStar";
inline constexpr const char* kModePractice = "IconModePractice";
inline constexpr const char* kModeSpeed = "IconModeSpeed";
inline constexpr const char* kModeSurvival = "IconModeSurvival";
inline constexpr const char* kTune = "IconTune";
inline constexpr const char* kWatchAd = "IconWatchAd";
inline constexpr const char* kSpeechBubble = "IconSpeechBubble";
inline constexpr const char* kSparkle = "IconSparkle";
inline constexpr const char* kCheck = "IconCheck";
inline constexpr const char* kLanguage = "IconLanguage";
inline constexpr const char* kInfo = "IconInfo";
inline constexpr const char* kPrivacy = "IconPrivacy";
inline constexpr const char* kMoreGames = "IconMoreGames";
inline constexpr const char* kCredits = "IconCredits";
inline constexpr const char* kSignOut = "IconSignOut";
inline constexpr const char* kDelete = "IconDelete";
inline constexpr const char* kEdit = "IconEdit";
inline constexpr const char* kMail = "IconMail";
inline constexpr const char* kAccount = "IconAccount";
inline constexpr const char* kCoin = "IconCoin";

}  // namespace art

// The names of the sounds in engine::Assets.
namespace art::sound {

// Sound effects, as AudioManager plays them by name.
inline constexpr const char* kClick = "Click";
inline constexpr const char* kShopBuy = "ShopBuy";
inline constexpr const char* kFailed = "Failed";
inline constexpr const char* kPanel = "Panel";
inline constexpr const char* kSuccess = "Success";
inline constexpr const char* kWarning = "Warning";
inline constexpr const char* kEndPanel = "EndPanel";
inline constexpr const char* kBubble = "Bubble";
inline constexpr std::array<const char*, 8> kSoundEffects = {
    kClick, kShopBuy, kFailed, kPanel, kSuccess, kWarning, kEndPanel, kBubble};

// Music loops: MusicClips index 0 is the menu track, 1 the game track.
inline constexpr const char* kMenuMusic = "MenuMusic";
inline constexpr const char* kGameMusic = "GameMusic";

}  // namespace art::sound
