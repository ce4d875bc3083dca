#include "scenes/loader_scene.h"

#include "accounts/game_loader.h"
#include "data/db_manager.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "engine/world.h"
#include "presentation/loading_bar.h"
#include "scenes/persistent_objects.h"
#include "scenes/style.h"
#include "scenes/ui_kit.h"

namespace scenes {

using namespace engine;

namespace {
constexpr Vec2 kBarSize{640, 24};
}

void BuildLoaderScene(World& world) {
  world.CreateObject("Main Camera").AddComponent<Camera>();
  EnsureAudioManager(world);
  EnsureNoticePanel(world);
  EnsureCloudServices(world);

  GameObject& records = world.CreateObject("DBManager");
  tintrix::DBManager& db = records.AddComponent<tintrix::DBManager>();

  GameObject& splash = ui::CanvasRoot(world, "SplashCanvas", 0, true);
  splash.AddComponent<Image>().color = style::kBackground;
  ui::Label(world, &splash, "Title", "TINTRIX", {0, 180}, {1000, 220}, style::kFontTitle,
            style::kText, TextAnchor::MiddleCenter, true);
  ui::Label(world, &splash, "Subtitle", "EFFECT", {0, 40}, {1000, 100}, style::kFontHeading,
            style::kAccentWarm, TextAnchor::MiddleCenter, true);
  Image& track =
      ui::Panel(world, &splash, "Progress", {0, -320}, kBarSize, style::kTrack, kBarSize.y / 2);
  Image& fill = ui::Panel(world, &track.gameObject(), "Fill", {0, 0}, kBarSize, style::kAccent,
                          kBarSize.y / 2);
  fill.type = ImageType::Filled;
  fill.fillMethod = FillMethod::Horizontal;
  fill.fillAmount = 0;
  auto& progress = track.gameObject().AddComponent<tintrix::LoadingBar>();
  progress.bar = &fill;
  progress.seconds = db.sceneLoadDelay;
  ui::Label(world, &splash, "Hint", "Loading...", {0, -400}, {800, 80}, style::kFontSmall,
            style::kTextMuted);

  world.CreateObject("GameLoader").AddComponent<tintrix::GameLoader>();
  EnsureLoginPanels(world);
}

}  // namespace scenes
