/*
 * Sets up the start-up world: a camera, the shared objects behind the Ensure calls, the player
 * record holder, a splash canvas with a progress bar, and the loader with the account panels. The
 * database component is made early because the bar takes its duration from it. The bar is a track
 * panel carrying the loading component, which gets a pointer to the fill image nested in the
 * track.
 */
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
constexpr Vec2 kTitlePos{0, 180};
constexpr Vec2 kTitle{1000, 220};
constexpr Vec2 kSubtitlePos{0, 40};
constexpr Vec2 kSubtitle{1000, 100};
constexpr Vec2 kBarPos{0, -320};
constexpr Vec2 kBarSize{640, 24};
constexpr Vec2 kHintPos{0, -400};
constexpr Vec2 kHint{800, 80};
}  // namespace

void BuildLoaderScene(World& world) {
  world.CreateObject("Main Camera").AddComponent<Camera>();
  EnsureAudioManager(world);
  EnsureNoticePanel(world);
  EnsureCloudServices(world);

  GameObject& records = world.CreateObject("DBManager");
  tintrix::DBManager& db = records.AddComponent<tintrix::DBManager>();

  GameObject& splash = ui::CanvasRoot(world, "SplashCanvas", 0, true);
  splash.AddComponent<Image>().color = style::kBackground;
  ui::Label(world, &splash, "Title",
            {.text = "TINTRIX",
             .pos = kTitlePos,
             .size = kTitle,
             .fontSize = style::kFontTitle,
             .bold = true});
  ui::Label(world, &splash, "Subtitle",
            {.text = "EFFECT",
             .pos = kSubtitlePos,
             .size = kSubtitle,
             .fontSize = style::kFontHeading,
             .color = style::kAccentWarm,
             .bold = true});
  // The radius is half the bar's height, 24 / 2 = 12, which makes the ends half circles. The fill
  // uses the same size and radius and so covers the track exactly when full.
  Image& track = ui::Panel(
      world, &splash, "Progress",
      {.pos = kBarPos, .size = kBarSize, .color = style::kTrack, .radius = kBarSize.y / 2});
  Image& fill = ui::Panel(world, &track.gameObject(), "Fill",
                          {.size = kBarSize, .color = style::kAccent, .radius = kBarSize.y / 2});
  // Filled and Horizontal make the amount uncover the image along its width while its size stays
  // the same. Starting at 0 keeps the bar empty at first.
  fill.type = ImageType::Filled;
  fill.fillMethod = FillMethod::Horizontal;
  fill.fillAmount = 0;
  auto& progress = track.gameObject().AddComponent<tintrix::LoadingBar>();
  progress.bar = &fill;
  // Read from the component made above, so db has to exist before the bar is set up.
  progress.seconds = db.sceneLoadDelay;
  ui::Label(world, &splash, "Hint",
            {.text = "Loading...",
             .pos = kHintPos,
             .size = kHint,
             .fontSize = style::kFontSmall,
             .color = style::kTextMuted});

  world.CreateObject("GameLoader").AddComponent<tintrix::GameLoader>();
  EnsureLoginPanels(world);
}

}  // namespace scenes
