/*
 * Follows the player's record through the paths that change it: direct updates, the profile
 * screen, sign-out and launch. The record is held in db_'s members, in a map that others view, and
 * in PlayerPrefs, so tests change it by one path and read it back by another. The record and
 * profile tests start from the running game that GameTest sets up. The loader tests build a bare
 * engine instead, so that they can fill the store before the first scene loads.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "accounts/game_loader.h"
#include "accounts/user_profile.h"
#include "data/notice_panel.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game_fixture.h"
#include "leaderboards/leaderboard_manager.h"
#include "shell/panel_manager.h"

namespace tintrix::testing {
namespace {

class PlayerRecordTest : public GameTest {
 protected:
  engine::PlayerPrefs& prefs() { return engine_.prefs(); }
};

TEST_F(PlayerRecordTest, ResetKeepsIdentityNameAndAvatar) {
  // The arguments are id, avatar index, name, survival score, best streak and speed time in
  // seconds.
  db_->UpdatePlayerData("Id_7", 5, "Ada", 40, 9, 120);
  db_->ResetData();
  EXPECT_EQ(prefs().GetInt("SurvivalScore"), 0);
  EXPECT_EQ(prefs().GetInt("BestStreak"), 1);
  // 99999 stands for no speed record yet; the profile shows it as N/A. A streak starts at 1, not
  // 0.
  EXPECT_EQ(prefs().GetInt("SpeedScore"), 99999);
  EXPECT_EQ(prefs().GetString("UserId"), "Id_7");
  EXPECT_EQ(prefs().GetString("UserName"), "Ada");
  EXPECT_EQ(prefs().GetInt("ProfilePic"), 5);
  EXPECT_EQ(hub().myPlayerData->GetPlayerName(), "Ada");
  EXPECT_EQ(hub().myPlayerData->GetProfileIndex(), 5);
  EXPECT_EQ(hub().myPlayerData->GetSpeedScore(), 99999);
}

TEST_F(PlayerRecordTest, MemoryMapAndStoreAgreeAfterEveryCall) {
  // Compares the map view and the stored keys with db_'s members. It runs after every single
  // update, so a failure points to the one key whose update missed a copy.
  auto check = [&] {
    const auto& view = *hub().myPlayerData;
    EXPECT_EQ(view.GetSurvivalScore(), db_->SurvivalScore);
    EXPECT_EQ(view.GetBestStreak(), db_->BestStreak);
    EXPECT_EQ(view.GetSpeedScore(), db_->SpeedScore);
    EXPECT_EQ(prefs().GetInt("SurvivalScore"), db_->SurvivalScore);
    EXPECT_EQ(prefs().GetInt("BestStreak"), db_->BestStreak);
    EXPECT_EQ(prefs().GetInt("SpeedScore"), db_->SpeedScore);
  };
  hub().userProfile->UpdateUserStats(37, UserStatsKey::SurvivalScore);
  check();
  hub().userProfile->UpdateUserStats(5, UserStatsKey::BestStreak);
  check();
  hub().userProfile->UpdateUserStats(75, UserStatsKey::SpeedScore);
  check();
  db_->ResetData();
  check();
}

// The view is taken before the update and still shows the new values, so the shared data must be
// changed in place. Swapping in a new object would leave earlier holders with old data.
TEST_F(PlayerRecordTest, AnEarlierViewSeesLaterUpdates) {
  auto earlier = db_->DBPlayerData;
  db_->UpdatePlayerData("Id_1", 3, "Grace", 4, 5, 6);
  EXPECT_EQ(earlier->GetPlayerName(), "Grace");
  EXPECT_EQ(earlier->GetProfileIndex(), 3);
}

// Covers both a missing map and a map without entries. A missing speed time reads as 0 here, not
// as the 99999 that a reset writes.
TEST(MyPlayerDataTest, MissingEntriesGiveTheirDefaults) {
  MyPlayerData empty;
  EXPECT_EQ(empty.GetPlayerName(), "Error");
  EXPECT_FALSE(empty.GetUserId().has_value());
  EXPECT_EQ(empty.GetProfileIndex(), 0);
  MyPlayerData blank(std::make_shared<PlayerDataMap>());
  EXPECT_EQ(blank.GetPlayerName(), "Error");
  EXPECT_EQ(blank.GetSpeedScore(), 0);
}

// A best streak is stored but submits nothing, while a survival score adds one write. Counts are
// taken relative to the start, so earlier submissions do not matter.
TEST_F(PlayerRecordTest, OnlyBoardRecordsAreSubmitted) {
  LeaderboardManager& boards = *hub().leaderboardManager;
  const int before = boards.requestedWrites();
  hub().userProfile->UpdateUserStats(5, UserStatsKey::BestStreak);
  EXPECT_EQ(boards.requestedWrites(), before);
  hub().userProfile->UpdateUserStats(37, UserStatsKey::SurvivalScore);
  EXPECT_EQ(boards.requestedWrites(), before + 1);
  EXPECT_EQ(db_->SurvivalScore, 37);
}

TEST_F(PlayerRecordTest, SignOutAndDeleteHaveTheSameEffect) {
  for (bool del : {false, true}) {
    // Refilled on each pass, so the second one also starts from values that differ from the
    // defaults.
    db_->UpdatePlayerData("Id_9", 2, "Lin", 12, 4, 30);
    hub().LogOutUser(del);
    EXPECT_EQ(db_->SurvivalScore, 0);
    EXPECT_EQ(db_->BestStreak, 1);
    EXPECT_EQ(db_->SpeedScore, 99999);
    EXPECT_EQ(db_->userName, "Lin");
    EXPECT_EQ(hub().userProfile->speedScore->text(), "N/A");
  }
}

class ProfileTest : public GameTest {
 protected:
  UserProfile& profile() { return *hub().userProfile; }
  NoticePanel& notice() { return *NoticePanel::Instance; }
  // Only fills the input field; the record stays as it is until UpdateProfile is called.
  void TypeName(const std::string& name) { profile().UserName->SetText(name); }
};

// Length is counted in UTF-16 code units, neither bytes nor visible characters: an emoji counts as
// two, so five emoji and an x make 11 and are refused. A name of blanks alone is treated as empty,
// yet blanks around other letters are kept.
TEST_F(ProfileTest, NameChecks) {
  struct Case {
    std::string name;
    std::string notice;
    bool saved;
  };
  const Case cases[] = {
      {"", "Username cannot be empty.", false},
      {"   ", "Username cannot be empty.", false},
      {"\t \n", "Username cannot be empty.", false},
      {"abcdefghij", "Updating User Profile...", true},  // 10 code units: accepted
      {"abcdefghijk", "Username cannot be more than 10 characters.", false},
      {"Zoë Åström", "Updating User Profile...", true},  // non-ASCII, 10 units
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80x",
       "Username cannot be more than 10 characters.", false},  // 5 emoji = 10 units, +1
      {" Ada ", "Updating User Profile...", true},             // kept as typed, not trimmed
  };
  for (const Case& c : cases) {
    // Puts a known name back before each case, so a refused name shows up as an unchanged record.
    db_->UpdatePlayerData("Id_1", 0, "Before", 0, 1, 99999);
    TypeName(c.name);
    profile().UpdateProfile();
    // The updating text has already given way to the success text when UpdateProfile returns, so
    // the table's notice is compared for refused names only. The close button appears just for
    // those.
    EXPECT_EQ(notice().NoticeText->text(), c.saved ? "Successful.." : c.notice) << c.name;
    EXPECT_EQ(notice().CloseButton->activeSelf(), !c.saved) << c.name;
    EXPECT_EQ(db_->userName, c.saved ? c.name : "Before") << c.name;
  }
}

// A new player's generated name is longer than a typed one may be; saving an avatar keeps it.
TEST_F(ProfileTest, ANewPlayerSavesAnAvatarUnderTheGeneratedName) {
  // The generated name has 13 characters, over the limit of 10 for typed names.
  db_->UpdatePlayerData("Id_1", 0, "Player_654321", 0, 1, 99999);
  // Loads the record into the screen, so the name field holds the generated name unedited when the
  // profile is saved.
  profile().UpdateFields();
  profile().StatusProfilePicPanel(true);
  profile().ChangeProfilePicture(true);
  profile().SetProfilePicture();
  profile().UpdateProfile();
  EXPECT_EQ(notice().NoticeText->text(), "Successful..");
  EXPECT_EQ(db_->profilePictureIndex, 1);
  EXPECT_EQ(db_->userName, "Player_654321");
  TypeName("Player_6543210");  // edited: the rule holds again
  profile().UpdateProfile();
  EXPECT_EQ(notice().NoticeText->text(), "Username cannot be more than 10 characters.");
  EXPECT_EQ(db_->userName, "Player_654321");
}

// The avatar indices run from 0 to 13: stepping forward from 13 gives 0, and stepping back from 0
// gives 13. The preview image must follow the index.
TEST_F(ProfileTest, AvatarArrowsWrapBetweenThirteenAndZero) {
  db_->UpdatePlayerData("Id_1", 13, "P", 0, 1, 99999);
  profile().StatusProfilePicPanel(true);
  profile().ChangeProfilePicture(true);
  EXPECT_EQ(profile().profilePicIndex(), 0);
  profile().ChangeProfilePicture(false);
  EXPECT_EQ(profile().profilePicIndex(), 13);
  profile().ChangeProfilePicture(false);
  EXPECT_EQ(profile().profilePicIndex(), 12);
  EXPECT_EQ(profile().SelectionPP->texture, profile().profilePics[12]);
}

// An avatar choice passes through stages: the arrow moves the selection, SetProfilePicture changes
// the profile's main picture, and only UpdateProfile changes the record, the menu button and the
// boards.
TEST_F(ProfileTest, UnsavedAvatarChoiceChangesNothingStored) {
  const int uploads = hub().leaderboardManager->requestedWrites();
  profile().StatusProfilePicPanel(true);
  profile().ChangeProfilePicture(true);
  profile().SetProfilePicture();
  EXPECT_EQ(profile().MainProfilePic->texture, profile().profilePics[1]);
  EXPECT_EQ(db_->profilePictureIndex, 0);
  EXPECT_EQ(profile().MenuButtonProfilePic->texture, profile().profilePics[0]);
  EXPECT_EQ(hub().leaderboardManager->requestedWrites(), uploads);
  // Saving stores it and re-submits both boards, even with only the avatar changed.
  TypeName(db_->userName);
  profile().UpdateProfile();
  EXPECT_EQ(db_->profilePictureIndex, 1);
  EXPECT_EQ(profile().MenuButtonProfilePic->texture, profile().profilePics[1]);
  EXPECT_EQ(hub().leaderboardManager->requestedWrites(), uploads + 2);
}

// 86399 s is the last time shown, 23 * 3600 + 59 * 60 + 59. Leading units that are zero are
// dropped and numbers are not padded, so 65 gives 1m : 5s. Zero is a real time, not a missing one.
TEST_F(ProfileTest, SpeedRecordShowsNAAboveADay) {
  for (auto [speed, text] : {std::pair{99999, "N/A"},
                             {86399, "23h : 59m : 59s"},
                             {86400, "N/A"},
                             {0, "0s"},
                             {65, "1m : 5s"}}) {
    profile().OnStatsUpdated(0, speed, 1);
    EXPECT_EQ(profile().speedScore->text(), text) << speed;
  }
}

TEST_F(ProfileTest, OpeningTheProfileRefreshesItsFields) {
  db_->UpdatePlayerData("Id_1", 4, "Kim", 3, 2, 61);
  // Switching to the panel is the only trigger here; no refresh is called directly.
  PanelManager::Instance->SetCanvasState("Profile");
  EXPECT_EQ(profile().UserName->text(), "Kim");
  EXPECT_EQ(profile().survivalScore->text(), "3");
  EXPECT_EQ(profile().speedScore->text(), "1m : 1s");
  EXPECT_EQ(profile().MainProfilePic->texture, profile().profilePics[4]);
}

TEST(GameLoaderNames, PrefixAndTheClockModuloAMillion) {
  const std::string id = GameLoader::GenerateUniqueName("Id_");
  ASSERT_EQ(id.rfind("Id_", 0), 0u);
  const std::string digits = id.substr(3);
  EXPECT_GE(digits.size(), 1u);
  EXPECT_LE(digits.size(), 6u);
  // The number is not padded: a clock value of 42 gives Id_42, not Id_000042.
  EXPECT_TRUE(digits.size() == 1 || digits[0] != '0');
  const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count() %
                        1000000;
  // The clock may tick between making the name and reading the time, hence the tolerance of one
  // second.
  EXPECT_NEAR(std::stoll(digits), now, 1);
}

// The loader scene on its own, with a chosen store.
class LoaderTest : public ::testing::Test {
 protected:
  // Registers the scenes without loading one, so a test can write preferences before calling
  // Launch.
  LoaderTest() : engine_(TestOptions()) {
    tween::Install(engine_);
    scenes::RegisterScenes(engine_);
  }
  void Launch() {
    engine_.LoadSceneNow(0);
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      engine_.Step(0.01);
  }
  engine::Engine engine_;
};

TEST_F(LoaderTest, NewPlayerGetsAFreshRecordAndTheGameSceneAfterTheDelay) {
  Launch();
  engine::PlayerPrefs& p = engine_.prefs();
  const std::string id = p.GetString("UserId");
  const std::string name = p.GetString("UserName");
  ASSERT_EQ(id.rfind("Id_", 0), 0u);
  ASSERT_EQ(name.rfind("Player_", 0), 0u);
  // Id and name carry the same digits after their prefixes of 3 and 7 characters.
  EXPECT_EQ(id.substr(3), name.substr(7));
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(p.GetInt("ProfilePic", -1), 0);
  EXPECT_EQ(p.GetInt("SurvivalScore", -1), 0);
  EXPECT_EQ(p.GetInt("BestStreak", -1), 1);
  EXPECT_EQ(p.GetInt("SpeedScore", -1), 99999);
  EXPECT_FALSE(p.HasKey("NewUser"));
  // With the two frames from Launch this makes 297 frames, or 2.97 s, and the loader is still
  // active. Five more reach 3.02 s, so the switch comes at about three seconds.
  Frames(295);
  EXPECT_EQ(engine_.scenes().activeSceneIndex(), 0);
  Frames(5);
  EXPECT_EQ(engine_.scenes().activeSceneIndex(), 1);
  Frames(1);
  EXPECT_EQ(p.GetInt("NewUser", 1), 0);
  // The holder's delayed load does not load the game scene a second time.
  const int loads = engine_.scenes().loadCount();
  // Four more seconds, longer than the whole loader delay, so a second load would have shown up in
  // the count.
  Frames(400);
  EXPECT_EQ(engine_.scenes().loadCount(), loads);
}

TEST_F(LoaderTest, KnownPlayerIsReadBackWithDefaultsForMissingKeys) {
  engine::PlayerPrefs& p = engine_.prefs();
  // A stored 0 marks a returning player. The speed, streak and id keys are left out on purpose to
  // bring out their defaults.
  p.SetInt("NewUser", 0);
  p.SetString("UserName", "Ada");
  p.SetInt("SurvivalScore", 14);
  Launch();
  DBManager& db = *DBManager::Instance;
  EXPECT_EQ(db.userName, "Ada");
  EXPECT_EQ(db.SurvivalScore, 14);
  EXPECT_EQ(db.SpeedScore, 99999);
  EXPECT_EQ(db.BestStreak, 1);
  EXPECT_EQ(db.userId.rfind("Id_", 0), 0u);  // generated, and not stored
  EXPECT_FALSE(p.HasKey("UserId"));
}

}  // namespace
}  // namespace tintrix::testing
