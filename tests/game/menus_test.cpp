/*
 * Works through the menus of the loaded scene: the rating prompt, the settings with their credits,
 * links and language, the share text and the confirmation prompts. Tests switch panels by name
 * through the panel manager, move toggles and sliders, and read back the stored preferences, the
 * hub's flags and what the widgets show. Panels open and close with animations, so a wait often
 * stands between an action and its check. The link addresses are static and outlive a single test,
 * so the rating and link tests set or clear them first.
 */
#include <gtest/gtest.h>

#include "ads/rate_us.h"
#include "data/static_strings.h"
#include "engine/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game_fixture.h"
#include "presentation/fireworks.h"
#include "shell/panel_manager.h"
#include "shell/settings.h"
#include "shell/warning.h"

namespace tintrix::testing {
namespace {

class RateTest : public GameTest {
 protected:
  RateUs& rate() { return *hub().RateUsPanel; }
  // Switching to the "Game" state is what counts as a start here. No game is played, and repeated
  // switches without a menu in between each count.
  void Starts(int n) {
    for (int i = 0; i < n; ++i)
      PanelManager::Instance->SetCanvasState("Game");
  }
};

TEST_F(RateTest, ShowsOnTheFirstReturnToTheMenuAfterFiveStarts) {
  // The first wait is five starts: four leave one to go, and the fifth brings the count to 0.
  Starts(4);
  PanelManager::Instance->SetCanvasState("Menu");
  EXPECT_FALSE(rate().gameObject().activeSelf());
  Starts(1);
  EXPECT_EQ(engine_.prefs().GetInt("RateCount"), 0);
  EXPECT_FALSE(rate().gameObject().activeSelf());  // not before the menu
  PanelManager::Instance->SetCanvasState("Menu");
  EXPECT_TRUE(rate().gameObject().activeSelf());
  Starts(3);
  EXPECT_EQ(rate().currentRateInterval(), 0);  // never below zero
}

TEST_F(RateTest, EachLaterMakesTheNextWaitLonger) {
  // Entry d is the wait stored after d + 1 dismissals. It reaches 40 at the ninth, and the last
  // two rounds show that it stays there.
  const int expected[] = {7, 9, 14, 17, 20, 29, 33, 37, 40, 40, 40};
  for (int d = 0; d < 11; ++d) {
    // The prompt is shown directly, so that the test need not play through up to 40 starts each
    // round.
    rate().gameObject().SetActive(true);
    rate().DisableRateUs();
    EXPECT_EQ(engine_.prefs().GetInt("DismissCount"), d + 1);
    EXPECT_EQ(engine_.prefs().GetInt("RateCount"), expected[d]) << "after " << d + 1 << " laters";
    // Dismissing hides the prompt with an animation, unlike rating, which hides it within the
    // call.
    Seconds(0.35);
    EXPECT_FALSE(rate().gameObject().activeSelf());
  }
}

TEST_F(RateTest, RatingKeepsTheDismissCountAndOpensOnlyAKnownLink) {
  StaticStrings::RateUs.clear();
  rate().gameObject().SetActive(true);
  rate().OpenRateUs();
  EXPECT_FALSE(rate().gameObject().activeSelf());  // at once
  // Rating sets the wait back to the first five starts, even when there is no address to open.
  EXPECT_EQ(engine_.prefs().GetInt("RateCount"), 5);
  EXPECT_EQ(rate().dismissCount(), 0);
  EXPECT_TRUE(engine_.platform().openedUrls().empty());
  StaticStrings::RateUs = "https://store.example/tintrix";
  rate().OpenRateUs();
  EXPECT_EQ(engine_.platform().openedUrls().back(), "https://store.example/tintrix");
  // Other tests in this process would otherwise find the address still set.
  StaticStrings::RateUs.clear();
}

class SettingsTest : public GameTest {
 protected:
  Settings& settings() { return Find<Settings>(); }
};

TEST_F(SettingsTest, FirstLaunchAppliesVibrationOnEverywhere) {
  // The default of -1 tells a stored 1 from a missing entry, so this shows that the first launch
  // writes the setting.
  EXPECT_EQ(engine_.prefs().GetInt("Vibrations", -1), 1);
  EXPECT_TRUE(hub().canVibrate);
  EXPECT_TRUE(settings().vibrationToggle->isOn());
  EXPECT_EQ(settings().vibrationImage->transform().localPosition().x, 50);
  EXPECT_EQ(engine_.prefs().GetInt("Notifications", -1), 1);
}

TEST_F(SettingsTest, SwitchingVibrationOffStoresItAndStopsPulses) {
  settings().vibrationToggle->SetIsOn(false);
  EXPECT_EQ(engine_.prefs().GetInt("Vibrations"), 0);
  EXPECT_FALSE(hub().canVibrate);
  // Entry 1 of the sprites and of the colours is the off state.
  EXPECT_EQ(settings().vibrationIcon->sprite, settings().vibrationIconSprites[1]);
  EXPECT_EQ(settings().vibrationBckImage->color, settings().statusColor[1]);
}

TEST_F(SettingsTest, MusicIconMutesBelowOneHundredth) {
  settings().musicSlider->SetValue(0.005f);
  EXPECT_EQ(settings().musicImage->sprite, settings().MusicIcons[1]);
  // The limit itself counts as audible: 0.005 shows the muted icon, 0.01 the normal one.
  settings().musicSlider->SetValue(0.01f);
  EXPECT_EQ(settings().musicImage->sprite, settings().MusicIcons[0]);
}

TEST_F(SettingsTest, VersionLabelIsTheApplicationsVersion) {
  EXPECT_EQ(settings().gameVersion->text(), "Version: " + engine_.platform().version);
}

// Fireworks burst over a panel's dim backdrop but under its box, so they never cover its figures.
TEST_F(SettingsTest, FireworksBurstBetweenTheBackdropAndTheBox) {
  // Siblings are drawn in order, later ones on top. The particles must therefore be a direct child
  // of the stage and come before its box. The same system is checked on both panels, so it has to
  // move to whichever one is showing.
  auto burstsUnder = [&](const engine::GameObject& stage) {
    const engine::GameObject& system = hub().fireWorks->fireworksPS[0]->gameObject();
    const engine::GameObject* box = stage.Find("Box");
    EXPECT_NE(box, nullptr);
    return system.parent() == &stage && box != nullptr &&
           system.GetSiblingIndex() < box->GetSiblingIndex();
  };
  PanelManager::Instance->SetCanvasState("Settings");
  Seconds(0.5);
  settings().OpenCredits(true);
  // The burst starts with a delay after the panel opens, so an earlier check would find no
  // particles.
  Seconds(0.7);
  EXPECT_TRUE(burstsUnder(*settings().Credits));
  EXPECT_GT(hub().fireWorks->fireworksPS[0]->aliveCount(), 0);
  settings().OpenCredits(false);
  PanelManager::Instance->SetCanvasState("Menu");
  Start(GameMode::Practice);
  // Brings up the end panel without answering the questions of the Practice game.
  gp().ShowSurvivalEndResult();
  Seconds(0.7);
  EXPECT_TRUE(burstsUnder(*hub().endPanel->endPanel));
  EXPECT_GT(hub().fireWorks->fireworksPS[0]->aliveCount(), 0);
}

TEST_F(SettingsTest, CreditsPlayFireworksOnOpeningOnly) {
  Fireworks& fireworks = *hub().fireWorks;
  settings().OpenCredits(true);
  // The burst begins between 0.55 s and 0.65 s after opening, and the two checks stand on either
  // side of it.
  Seconds(0.55);
  EXPECT_EQ(fireworks.fireworksPS[0]->aliveCount(), 0);
  Seconds(0.1);
  EXPECT_GT(fireworks.fireworksPS[0]->aliveCount(), 0);
  // Lets the opening burst die out, so its particles are not counted after the closing.
  Seconds(3);
  settings().OpenCredits(false);
  Seconds(0.4);
  EXPECT_FALSE(settings().Credits->activeSelf());
  EXPECT_EQ(fireworks.fireworksPS[0]->aliveCount(), 0);
}

TEST_F(SettingsTest, LinksOpenOnlyWhenKnownButPrivacyAlways) {
  StaticStrings::RateUs.clear();
  StaticStrings::MoreGames.clear();
  StaticStrings::PrivacyPolicy = "https://tintrix.example/privacy";
  settings().RateUs();
  settings().MoreGames();
  EXPECT_TRUE(engine_.platform().openedUrls().empty());
  settings().OpenPrivacyPolicy();
  // Comparing the whole list also proves that the two calls with empty addresses opened nothing.
  EXPECT_EQ(engine_.platform().openedUrls(),
            (std::vector<std::string>{"https://tintrix.example/privacy"}));
}

TEST_F(SettingsTest, ShareCopiesTheInvitationToTheClipboard) {
  PanelManager::Instance->SetCanvasState("Settings");  // the share button lives there
  Find<ShareGame>().Share();
  const std::string text = engine_.platform().GetClipboard();
  EXPECT_EQ(text,
            "Put your brain to the test! Try 'Tintrix Effect' and see how sharp your mind really "
            "is! Download now: ");
}

TEST_F(SettingsTest, NotificationsOffIsStoredAtOnce) {
  settings().notificationToggle->SetIsOn(false);
  EXPECT_EQ(engine_.prefs().GetInt("Notifications"), 0);
  EXPECT_FALSE(engine_.prefs().dirty());  // flushed
}

TEST_F(SettingsTest, LanguageChoiceIsLoggedAndKept) {
  // The same text object is read after every change, so the caption must be rewritten in place and
  // not only when the screen is built.
  const engine::Text& caption = *engine_.world()
                                     .FindByPath("SettingsCanvas/Layer/Box/LanguageCaption")
                                     ->GetComponent<engine::Text>();
  settings().NextLanguage();
  EXPECT_TRUE(engine_.log().Contains("Language Changed"));
  EXPECT_EQ(engine_.prefs().GetString("Locale"), "de");
  EXPECT_EQ(settings().languageLabel->text(), "Deutsch");
  EXPECT_EQ(caption.text(), "Sprache");  // the screen built in English follows at once
  // Together with the step to Deutsch above, these six complete the circle of seven languages and
  // end at English again.
  const std::vector<std::string> names = {"Français", "Español",    "Português",
                                          "Italiano", "Nederlands", "English"};
  for (const std::string& name : names) {
    settings().NextLanguage();
    EXPECT_EQ(settings().languageLabel->text(), name);
  }
  EXPECT_EQ(engine_.prefs().GetString("Locale"), "en");
  EXPECT_EQ(caption.text(), "Language");
}

// Builds its own engine, because the fixture loads the scene in its constructor and the language
// has to be stored before that. The player record is created by hand for the same reason, as the
// fixture does it.
TEST(LanguageAtLaunch, TheStoredChoiceShowsFromTheFirstFrame) {
  engine::Engine engine(TestOptions());
  tween::Install(engine);
  engine.prefs().SetString("Locale", "it");
  scenes::RegisterScenes(engine);
  engine.world()
      .CreateObject("DBManager")
      .AddComponent<DBManager>()
      .UpdatePlayerData("Id_1", 0, "Player_1", 0, 1, 99999);
  engine.LoadSceneNow(1);
  engine.Step(0.01);
  const engine::GameObject* caption =
      engine.world().FindByPath("SettingsCanvas/Layer/Box/LanguageCaption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetComponent<engine::Text>()->text(), "Lingua");
  EXPECT_EQ(engine.world().FindComponent<Settings>()->languageLabel->text(), "Italiano");
}

// Both actions share one prompt panel, so the second call must replace the text that the first one
// left there.
TEST_F(SettingsTest, SignOutAndDeleteOpenThePromptWithTheirTexts) {
  settings().SignOutUser();
  EXPECT_EQ(PanelManager::Instance->QuitPanel->Prompt->text(), StaticStrings::SignOut);
  settings().DeleteUserAcount();
  EXPECT_EQ(PanelManager::Instance->QuitPanel->Prompt->text(), StaticStrings::ResetData);
}

}  // namespace
}  // namespace tintrix::testing
