/*
 * Runs the game through the driver and checks what a player keeps from one launch to the next:
 * identity, records, name and volumes, along with the rate prompt. Launches within a test share
 * one temporary directory, which carries the stored state between them, while separate tests share
 * nothing. A typical test changes something through taps or direct calls, quits, and reads it back
 * from preferences, component state or the screen. The first session must have ended before the
 * next one opens the same directory, hence the inner scopes.
 */
#include <gtest/gtest.h>

#include "play_helpers.h"

namespace e2e {
namespace {

using testsupport::TempDir;

// The backend is kept out of reach, so the identity checked here comes from the game alone and no
// sign-in can shorten the loader.
TEST(PlayerFlow, FirstLaunchStoresANewPlayerAndARelaunchLoadsIt) {
  TempDir dir;
  std::string id, name;
  {
    DriverSession game(dir.path(), OfflineArgs(dir.path()));
    ReachGameScene(game);
    const json prefs = game.Ok("prefs");
    id = prefs["UserId"];
    name = prefs["UserName"];
    ASSERT_EQ(id.rfind("Id_", 0), 0u);
    ASSERT_EQ(name.rfind("Player_", 0), 0u);
    // Id and name share one suffix: cutting 3 characters from "Id_" and 7 from "Player_" must
    // leave the same text.
    EXPECT_EQ(id.substr(3), name.substr(7));
    EXPECT_EQ(prefs["ProfilePic"], 0);
    EXPECT_EQ(prefs["SurvivalScore"], 0);
    EXPECT_EQ(prefs["BestStreak"], 1);
    EXPECT_EQ(prefs["SpeedScore"], 99999);
    EXPECT_EQ(prefs["NewUser"], 0);
    game.Send("quit");
    EXPECT_EQ(game.Wait(), 0);
  }
  DriverSession again(dir.path(), OfflineArgs(dir.path()));
  // Two frames are enough for the loader to choose its path, and the choice is read before the
  // game scene takes over.
  again.Ok("frames 2");
  EXPECT_EQ(again.Ok("state GameLoader")["startPath"], "existing");
  ReachGameScene(again);
  EXPECT_EQ(again.Ok("pref UserId"), id);
  EXPECT_EQ(again.Ok("state DBManager")["userName"], name);
  again.Send("quit");
}

// Quits after one second, before the loader reaches the game scene. Nothing may count as a stored
// player by then, so the second launch must take the "new" path again.
TEST(PlayerFlow, ALaunchEndedDuringTheDelayStartsAsANewPlayerAgain) {
  TempDir dir;
  {
    DriverSession game(dir.path(), OfflineArgs(dir.path()));
    game.Ok("tick 1");
    EXPECT_EQ(game.Ok("scene")["name"], "Loader");
    game.Send("quit");
    EXPECT_EQ(game.Wait(), 0);
  }
  DriverSession again(dir.path(), OfflineArgs(dir.path()));
  again.Ok("frames 2");
  EXPECT_EQ(again.Ok("state GameLoader")["startPath"], "new");
  again.Send("quit");
}

// Three right answers give a score and a streak of 3, which differ from the starting values of 0
// and 1, so both the relaunch and the later reset are visible.
TEST(PlayerFlow, ANewRecordSurvivesARelaunchAndSignOutResetsItButKeepsTheName) {
  TempDir dir;
  std::string name;
  {
    DriverSession game(dir.path(), {"--seed", "12"});
    ReachGameScene(game);
    name = game.Ok("pref UserName");
    StartMode(game, "SurvivalButton");
    for (int i = 0; i < 3; ++i)
      Answer(game, true);
    // Ends the run directly, which stores the records without having to lose the game first.
    game.Ok("call GameplayManager ShowSurvivalEndResult");
    EXPECT_EQ(game.Ok("pref SurvivalScore"), 3);
    EXPECT_EQ(game.Ok("pref BestStreak"), 3);
    game.Send("quit");
    EXPECT_EQ(game.Wait(), 0);
  }
  DriverSession again(dir.path());
  ReachGameScene(again);
  EXPECT_EQ(again.Ok("state DBManager")["SurvivalScore"], 3);
  again.Ok("tap MenuCanvas/Content/BottomBar/ProfileButton");
  again.Ok("tick 0.4");
  EXPECT_EQ(again.Ok("state UserProfile")["survivalScore"], "3");
  // The profile panel is closed before the sign-out starts.
  again.Ok("call UserProfile OnDisableProfilePanel");
  again.Ok("tick 0.4");
  again.Ok("call Settings SignOutUser");
  again.Ok("tick 0.4");
  // SignOutUser asks first; the reset follows this confirmation.
  again.Ok("tap QuitPrompt/Box/YesButton");
  again.Ok("tick 0.5");
  const json prefs = again.Ok("prefs");
  EXPECT_EQ(prefs["SurvivalScore"], 0);
  EXPECT_EQ(prefs["BestStreak"], 1);
  EXPECT_EQ(prefs["SpeedScore"], 99999);
  EXPECT_EQ(prefs["UserName"], name);
  EXPECT_EQ(again.Ok("get QuitPrompt")["active"], false);
  again.Send("quit");
  EXPECT_EQ(again.Wait(), 0);
}

// Runs without adverts, so nothing interrupts the repeated game starts that are being counted.
TEST(PlayerFlow, RatePromptAfterFiveGameStartsAndLaterMakesTheNextWaitSeven) {
  TempDir dir;
  DriverSession game(dir.path(), NoAdvertArgs(dir.path(), {"--seed", "13"}));
  ReachGameScene(game);
  for (int i = 0; i < 5; ++i) {
    // Checked before each of the five starts, so a prompt that comes too early fails in the round
    // where it appears.
    EXPECT_EQ(game.Ok("get RatePrompt")["active"], false);
    StartMode(game, "PracticeButton");
    // Called in practice mode too, as a short way to the end panel and its menu button.
    game.Ok("call GameplayManager ShowSurvivalEndResult");
    game.Ok("tap GameCanvas/EndPanel/Box/MenuButton");
  }
  EXPECT_EQ(game.Ok("get RatePrompt")["active"], true);
  game.Ok("tick 0.4");
  game.Ok("tap RatePrompt/Box/LaterButton");
  game.Ok("tick 0.4");
  EXPECT_EQ(game.Ok("get RatePrompt")["active"], false);
  EXPECT_EQ(game.Ok("pref RateCount"), 7);
  EXPECT_EQ(game.Ok("pref DismissCount"), 1);
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

// The name contains a character outside ASCII, two bytes in UTF-8, so typing, saving and display
// are checked for more than single-byte text.
TEST(PlayerFlow, ProfileNameIsTypedAndSaved) {
  TempDir dir;
  DriverSession game(dir.path());
  ReachGameScene(game);
  game.Ok("tap MenuCanvas/Content/PlayerCard");
  game.Ok("tick 0.4");
  game.Ok("tap ProfileCanvas/Layer/Box/NameField");
  for (int i = 0; i < 14; ++i)
    game.Ok("key backspace");
  game.Ok("text Zoë");
  game.Ok("tap ProfileCanvas/Layer/Box/SaveButton");
  game.Ok("tick 0.5");
  EXPECT_EQ(game.Ok("pref UserName"), "Zoë");
  // The menu's card must show the new name without a relaunch.
  EXPECT_EQ(game.Ok("get MenuCanvas/Content/PlayerCard/Name")["components"]["Text"]["text"], "Zoë");
  game.Send("quit");
  EXPECT_EQ(game.Wait(), 0);
}

// Music is set through the settings and read in the pause menu; sound is set through the pause
// menu's component and read in the settings after a relaunch. The two values differ, so mixing up
// the channels would be noticed.
TEST(PlayerFlow, VolumesSurviveARelaunchAndBothMenusShowTheSame) {
  TempDir dir;
  auto value = [](DriverSession& game, const std::string& slider) {
    return game.Ok("get " + slider)["components"]["Slider"]["value"].get<double>();
  };
  const std::string pauseMusic = "GameCanvas/PauseMenu/Box/MusicSlider";
  const std::string settingsMusic = "SettingsCanvas/Layer/Box/MusicSlider";
  const std::string settingsSound = "SettingsCanvas/Layer/Box/SoundSlider";
  {
    DriverSession game(dir.path());
    ReachGameScene(game);
    game.Ok("call Settings UpdateMusicVolume 0.25");  // what the settings' slider does
    StartMode(game, "SpeedButton");
    game.Ok("key escape");
    game.Ok("tick 0.4");
    EXPECT_NEAR(value(game, pauseMusic), 0.25, 1e-6);
    game.Ok("call InGameSetting UpdateSoundVolume 0.4");
    game.Send("quit");
    EXPECT_EQ(game.Wait(), 0);
  }
  DriverSession again(dir.path());
  ReachGameScene(again);
  const json audio = again.Ok("state AudioManager");
  // Compared with a tolerance because a value such as 0.4 has no exact binary form and may shift
  // slightly when stored and read back.
  EXPECT_NEAR(audio["MusicVolume"].get<double>(), 0.25, 1e-6);
  EXPECT_NEAR(audio["SoundVolume"].get<double>(), 0.4, 1e-6);
  again.Ok("tap MenuCanvas/Content/BottomBar/SettingsButton");
  again.Ok("tick 0.4");
  EXPECT_NEAR(value(again, settingsMusic), 0.25, 1e-6);
  EXPECT_NEAR(value(again, settingsSound), 0.4, 1e-6);
  again.Send("quit");
}

}  // namespace
}  // namespace e2e
