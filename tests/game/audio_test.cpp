/*
 * Plays sound effects and music in the running game scene and reads the engine's audio sources
 * back. The fixture replaces the scene's sounds with clips whose order, lengths and volumes the
 * tests know. Effects are asked for by source index and clip name and start within the call, while
 * a change of track is spread over frames and is checked at chosen moments. The last two tests
 * reach the same sounds through a game start and through real buttons.
 */
#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "engine/ui/button.h"
#include "game_fixture.h"
#include "gameplay/in_game_setting.h"
#include "shell/audio_manager.h"
#include "shell/panel_manager.h"

namespace tintrix::testing {
namespace {

// The audio manager with clips of known lengths (the real ones come from the art module).
class AudioTest : public GameTest {
 protected:
  // The base constructor has already loaded the scene, so the manager exists here. The tables
  // below use positions in this list: 0 Success, 1 Failed, 2 Menu, 3 Game, 4 Click.
  AudioTest() {
    for (const char* name : {"Success", "Failed", "Menu", "Game", "Click"}) {
      engine::AudioClip clip;
      clip.name = name;
      clip.length = 1;
      clips_.push_back(engine_.assets().AddClip(clip));
    }
    // Failed alone has a volume below 1, so a test can tell a sound's own volume from the overall
    // one.
    audio().sounds = {{"Success", clips_[0], 1, 1, false, false},
                      {"Failed", clips_[1], 0.8f, 1, false, false},
                      {"Click", clips_[4], 1, 1, false, false}};
    audio().MusicClips = {clips_[2], clips_[3]};
    // The source starts on the Menu clip at the stored volume, so a fade begins from a known
    // state.
    audio().MusicSource->clip = clips_[2];
    audio().MusicSource->volume = 0.6f;
    audio().MusicVolume = 0.6f;
  }
  AudioManager& audio() { return *AudioManager::Instance; }
  engine::AudioSource& source(int i) { return *audio().ClipSource[static_cast<std::size_t>(i)]; }
  std::vector<const engine::AudioClip*> clips_;
};

TEST_F(AudioTest, ANewEffectOnASourceRestartsItAndOthersSoundTogether) {
  audio().PlayAudioClip(9, "Success");
  Frames(10);
  audio().PlayAudioClip(9, "Success");
  // Only 0.1 s of the 1 s clip has passed, so a serial of 2 at time 0 means a restart of a running
  // sound.
  EXPECT_EQ(source(9).playSerial(), 2u);
  EXPECT_FLOAT_EQ(source(9).time(), 0);
  audio().PlayAudioClip(2, "Failed");
  EXPECT_TRUE(source(9).isPlaying());
  EXPECT_TRUE(source(2).isPlaying());
}

TEST_F(AudioTest, UnknownClipNamesAreIgnored) {
  // Names are matched by case: "success" does not find "Success".
  audio().PlayAudioClip(3, "success");
  EXPECT_EQ(source(3).playSerial(), 0u);
  audio().PlayAudioClip(42, "Success");  // beyond the pool: nothing
}

TEST_F(AudioTest, SoundVolumeScalesEffectsFromTheirStart) {
  audio().PlayAudioClip(2, "Failed");
  audio().SoundVolume = 0.5f;
  EXPECT_FLOAT_EQ(source(2).volume, 0.8f);  // already playing: unchanged
  audio().PlayAudioClip(2, "Failed");
  // The sound's own 0.8 times the overall 0.5.
  EXPECT_FLOAT_EQ(source(2).volume, 0.4f);
}

TEST_F(AudioTest, MusicChangeFadesOutSwitchesAtTheMiddleAndFadesBackIn) {
  engine::AudioSource& music = *audio().MusicSource;
  audio().SetMusic(1);
  // The change takes 3 s, half out and half in. At 0.75 s the volume is half of 0.6, at 1.51 s the
  // clip has just been switched, and at 2.26 s the volume is back at half.
  Seconds(0.75);
  EXPECT_NEAR(music.volume, 0.3f, 0.02f);
  EXPECT_EQ(music.clip, clips_[2]);
  Seconds(0.76);
  EXPECT_EQ(music.clip, clips_[3]);
  EXPECT_LT(music.volume, 0.02f);
  Seconds(0.75);
  EXPECT_NEAR(music.volume, 0.3f, 0.02f);
  Seconds(0.8);
  EXPECT_FLOAT_EQ(music.volume, 0.6f);
}

TEST_F(AudioTest, AVolumeSetDuringAFadeIsStoredAndTheFadeEndsAtIt) {
  audio().SetMusic(1);
  Seconds(2.0);
  // Two seconds in, the new track is already fading in, and its target moves from 0.6 to 0.3.
  audio().SetMusicVolume(0.3f);
  Seconds(1.1);
  EXPECT_FLOAT_EQ(audio().MusicSource->volume, 0.3f);
  EXPECT_FLOAT_EQ(engine_.prefs().GetFloat("MusicVolume"), 0.3f);
  audio().SetSoundVolume(0.5f);
  EXPECT_FLOAT_EQ(engine_.prefs().GetFloat("SoundVolume"), 0.5f);
}

TEST_F(AudioTest, GameStartTurnsToTheGameTrack) {
  hub().SetGameplayMode(2);
  Seconds(3.1);
  EXPECT_EQ(audio().MusicSource->clip, clips_[3]);
}

// Buttons whose own action hides the panel they sit on still click.
TEST_F(AudioTest, ButtonsThatHideTheirOwnPanelStillClick) {
  struct Case {
    const char* button;
    GameMode startFrom;  // a game is played first where the button needs one
    bool inGame;
    bool ended;
  };
  const Case cases[] = {{"PracticeButton", GameMode::Practice, false, false},
                        {"SpeedButton", GameMode::Practice, false, false},
                        {"SurvivalButton", GameMode::Practice, false, false},
                        {"ExitButton", GameMode::Speed, true, false},
                        {"RetryButton", GameMode::Speed, true, true},
                        {"MenuButton", GameMode::Speed, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    if (c.inGame) {
      Start(c.startFrom);
      if (c.ended) {
        gp().ShowSurvivalEndResult();
      } else {
        PanelManager::Instance->ExitPanel->PanelStatus();
      }
      Seconds(0.5);
    }
    engine::Button* button = nullptr;
    for (engine::GameObject* o : engine_.world().FindAllByName(c.button)) {
      // Several objects can share a name, so the one on a visible panel is taken.
      if (o->activeInHierarchy()) button = o->GetComponent<engine::Button>();
    }
    ASSERT_NE(button, nullptr);
    auto* sfx = button->gameObject().GetComponent<OnButtonSFX>();
    ASSERT_NE(sfx, nullptr);
    sfx->AudioSourceIndex = 4;  // a source nothing else plays on
    const std::uint64_t before = source(4).playSerial();
    button->Click();
    // No frame is stepped after the click, so the sound must have started inside it. The serial is
    // compared with its earlier value because the cases share source 4.
    EXPECT_EQ(source(4).playSerial(), before + 1);
    EXPECT_EQ(source(4).clip, clips_[4]);
    Seconds(0.5);
    // A case that leaves a game open is ended here, so the next one starts from the menu.
    if (gp().gameState() != GameState::Idle) PanelManager::Instance->ExitPanel->ExitMatch();
    Seconds(0.5);
  }
}

}  // namespace
}  // namespace tintrix::testing
