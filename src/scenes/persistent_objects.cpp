/*
 * Builds the long-lived audio, notice and cloud objects on demand. Each builder tests a
 * component's static Instance first and makes nothing when that is set, so a scene may call it
 * without knowing what ran before. Otherwise it creates the objects and adds their components; the
 * audio and notice builders also fill public fields with the pointers, clips and colours the
 * components work with. The audio builder takes its clips from Engine::Current(), so the engine
 * has to exist by then.
 */
#include "scenes/persistent_objects.h"

#include "data/firebase_data.h"
#include "data/notice_panel.h"
#include "data/remote_config.h"
#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "scenes/style.h"
#include "scenes/ui_kit.h"
#include "shell/audio_manager.h"

namespace scenes {

using namespace engine;
using tintrix::AudioManager;
using tintrix::NoticePanel;

namespace {
constexpr int kEffectSources = 10;  // index 9 is the highest the game uses
constexpr float kMusicVolume = 0.6f;
// Higher than the prompts' canvases in prompts.cpp, which sort from 30 to 40.
constexpr int kNoticeSorting = 100;
// A compact box at the bottom of the screen, so that what the notice is about (a game's result,
// the profile) stays in sight above it.
constexpr Vec2 kNoticeBox{760, 380};
constexpr float kNoticeBottomMargin = 40;
constexpr Vec3 kNoticeScale{0.8f, 0.8f, 1};
constexpr Vec2 kNoticeTextPos{0, 55};
constexpr Vec2 kNoticeText{680, 200};
constexpr Vec2 kNoticeButtonPos{0, -115};  // close or update, whichever the notice offers
constexpr Vec2 kNoticeButton{340, 110};

// The one name is both the sound's own name and the key of its clip in the assets, so the two have
// to stay equal.
tintrix::Sounds Effect(const std::string& name, float volume = 1, float pitch = 1) {
  tintrix::Sounds s;
  s.name = name;
  s.clip = Engine::Current()->assets().clip(name);
  s.volume = volume;
  s.pitch = pitch;
  return s;
}
}  // namespace

void EnsureAudioManager(World& world) {
  if (AudioManager::Instance != nullptr) return;
  Assets& assets = Engine::Current()->assets();
  GameObject& o = world.CreateObject("AudioManager");
  AudioSource& music = o.AddComponent<AudioSource>();
  music.loop = true;
  music.volume = kMusicVolume;
  music.clip = assets.clip("MenuMusic");
  // With no menu clip found, the source is told not to start on its own.
  music.playOnAwake = music.clip != nullptr;
  AudioManager& audio = o.AddComponent<AudioManager>();
  audio.MusicSource = &music;
  audio.MusicClips = {assets.clip("MenuMusic"), assets.clip("GameMusic")};
  audio.noOfSources = kEffectSources;
  audio.sounds = {Effect("Click", 0.8f), Effect("ShopBuy"),     Effect("Failed", 0.9f),
                  Effect("Panel", 0.7f), Effect("Success"),     Effect("Warning"),
                  Effect("EndPanel"),    Effect("Bubble", 0.8f)};
}

void EnsureNoticePanel(World& world) {
  if (NoticePanel::Instance != nullptr) return;
  GameObject& root = ui::CanvasRoot(world, "NoticeCanvas", kNoticeSorting, true);
  ui::Panel(world, &root, "Dim", {.color = style::kOverlay}).transform().Stretch();
  Image& box = ui::Panel(world, &root, "Box", {.size = kNoticeBox, .radius = style::kRadiusLarge});
  GameObject& boxObject = box.gameObject();
  boxObject.transform().anchorMin = boxObject.transform().anchorMax = {0.5f, 0};
  // Measured from the canvas's bottom centre, where both anchors are: 40 + 380 / 2 = 230.
  boxObject.transform().anchoredPosition = {0, kNoticeBottomMargin + kNoticeBox.y / 2};
  boxObject.transform().localScale = kNoticeScale;
  Text& text =
      ui::Label(world, &boxObject, "Message", {.pos = kNoticeTextPos, .size = kNoticeText});
  Button& close =
      ui::TextButton(world, &boxObject, "CloseButton",
                     {.caption = "Close", .pos = kNoticeButtonPos, .size = kNoticeButton}, nullptr);
  Button& update = ui::TextButton(world, &boxObject, "UpdateButton",
                                  {.caption = "Update",
                                   .pos = kNoticeButtonPos,
                                   .size = kNoticeButton,
                                   .style = ui::PrimaryButton()},
                                  nullptr);
  NoticePanel& notice = root.AddComponent<NoticePanel>();
  notice.CloseButton = &close.gameObject();
  notice.UpdateButton = &update.gameObject();
  notice.animatedPanel = &boxObject;
  notice.NoticeText = &text;
  // The buttons were made without a handler because NoticePanel did not exist yet. notice is a
  // reference, so the lambdas bind to the component itself and stay valid after this function
  // returns.
  close.onClick.AddPersistentListener([&notice] { notice.ClosePanel(); });
  update.onClick.AddPersistentListener([&notice] { notice.TakeToUpdateAppLink(); });
}

}  // namespace scenes

namespace scenes {

void EnsureCloudServices(World& world) {
  // One test covers both objects because they are made together; RemoteConfig is not looked for by
  // itself.
  if (tintrix::FirebaseData::Instance == nullptr) {
    world.CreateObject("FirebaseData").AddComponent<tintrix::FirebaseData>();
    // Fetched once per launch, with the cloud gateway.
    world.CreateObject("RemoteConfig").AddComponent<tintrix::remoteConfig>();
  }
}

}  // namespace scenes
