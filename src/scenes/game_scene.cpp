/*
 * Assembles the whole game scene in one pass over a World. BuildGameScene first creates the hub
 * object with its settings-driven components, then the panel manager, and hands both to the canvas
 * builders through a GameSceneContext. Each builder returns references to the pieces others need,
 * and the closing block of assignments joins them by pointer, so no pointer from one canvas to
 * another is set before both exist. The two local helpers add the fireworks and the keyboard focus
 * frame on canvases of their own.
 */
#include "scenes/game_scene.h"

#include "accounts/user_profile.h"
#include "ads/ad_mob_script.h"
#include "ads/rate_us.h"
#include "art/names.h"
#include "data/static_strings.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/ui/image.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/in_game_setting.h"
#include "gameplay/mode_settings.h"
#include "gameplay/tuning_assets.h"
#include "leaderboards/leaderboard_manager.h"
#include "presentation/fireworks.h"
#include "presentation/focus_frame.h"
#include "scenes/palette.h"
#include "scenes/persistent_objects.h"
#include "scenes/style.h"
#include "scenes/tuning.h"
#include "scenes/ui_kit.h"
#include "services/game_settings.h"
#include "shell/camera_move.h"
#include "shell/game_manager.h"
#include "shell/panel_manager.h"
#include "shell/settings.h"
#include "shell/warning.h"

namespace scenes {

using namespace engine;
using namespace tintrix;

namespace {
constexpr int kFireworksSorting = 60;
// Higher than kFireworksSorting, so the frame still shows while fireworks play.
constexpr int kFocusSorting = 110;

// Two firework systems, placed beyond the screen edges by the Fireworks component.
Fireworks& BuildFireworks(World& w) {
  GameObject& root = ui::CanvasRoot(w, "Fireworks", kFireworksSorting, true);
  for (int side = 0; side < 2; ++side) {
    GameObject& o = w.CreateObject(side == 0 ? "Left" : "Right", &root);
    ParticleSystem& ps = o.AddComponent<ParticleSystem>();
    // 60 and 120 mirror each other about 90, so the two sides fire symmetrically.
    ps.directionDegrees = side == 0 ? 60 : 120;
    ps.spreadDegrees = 22;
    ps.bursts = {{0, 70}, {0.35f, 60}};
    ps.colors = {Color::FromHex(0xF2AE00), Color::FromHex(0x69D4E5), Color::FromHex(0xED8FC3),
                 Color::FromHex(0xEDEA4E), Color::FromHex(0x2BC48A)};
    ps.minSpeed = 900;
    ps.maxSpeed = 1700;
  }
  // Added only after both particle systems exist as children of the root.
  return root.AddComponent<Fireworks>();
}

// Above every canvas: the frame around the keyboard focus.
void BuildFocusFrame(World& w) {
  // The FocusFrame component goes on this root, not on the frame it controls, because the frame
  // starts inactive and the component must not be switched off with it.
  GameObject& root = ui::CanvasRoot(w, "FocusCanvas", kFocusSorting, true);
  GameObject& frame = ui::Node(w, &root, "Frame", {0, 0}, {100, 100});
  constexpr float kEdge = 8;
  struct Edge {
    const char* name;
    Vec2 anchorMin, anchorMax, size;
  };
  // Each bar stretches along one side through its anchors and takes its thickness from size. Top,
  // for instance, spans x 0 to 1 at y 1 with size {0, 8}: as wide as the frame and 8 high,
  // whatever size the frame is given later.
  const Edge edges[] = {{"Top", {0, 1}, {1, 1}, {0, kEdge}},
                        {"Bottom", {0, 0}, {1, 0}, {0, kEdge}},
                        {"Left", {0, 0}, {0, 1}, {kEdge, 0}},
                        {"Right", {1, 0}, {1, 1}, {kEdge, 0}}};
  for (const Edge& e : edges) {
    Image& bar = ui::Panel(w, &frame, e.name,
                           {.size = e.size, .color = style::kAccent, .radius = kEdge / 2});
    // The bars must not take pointer input from the control they surround.
    bar.raycastTarget = false;
    RectTransform& t = bar.transform();
    t.anchorMin = e.anchorMin;
    t.anchorMax = e.anchorMax;
  }
  frame.SetActive(false);
  root.AddComponent<FocusFrame>().frame = &frame;
}
}  // namespace

void BuildGameScene(World& world) {
  world.CreateObject("Main Camera").AddComponent<Camera>();
  // Entered straight (tests, tools): the objects a launch brings from the loader.
  EnsureAudioManager(world);
  EnsureNoticePanel(world);

  GameObject& hubObject = world.CreateObject("GameManager");
  // The context below refers to the array inside this component, so the canvas builders share one
  // tuning set that lives on the hub object.
  auto& assets = hubObject.AddComponent<TuningAssets>(DefaultTuning());
  GameManager& hub = hubObject.AddComponent<GameManager>();
  hub.admob = &hubObject.AddComponent<AdMobScript>();
  const services::GameSettings& settings = services::GameSettings::Current();
  hub.admob->appId = settings.adsAppId;
  hub.admob->interId = settings.interstitialUnitId;
  hub.admob->rewardedId = settings.rewardedUnitId;
  hub.admob->bannerId = settings.bannerUnitId;
  hub.admob->requestKeyword = settings.adRequestKeyword;
  StaticStrings::PrivacyPolicy = settings.privacyPolicyUrl;
  // Must be set before BuildLeaderboardCanvas runs, which dereferences this pointer.
  hub.leaderboardManager = &hubObject.AddComponent<LeaderboardManager>();
  for (const char* medal : art::kMedals)
    hub.RankIcons.push_back(ui::Sprite(medal));

  GameObject& panelsObject = world.CreateObject("PanelManager");
  PanelManager& panels = panelsObject.AddComponent<PanelManager>();
  GameSceneContext ctx{world, hub, panels, assets.assets};

  // Built in this order (it is the update order); wired below, once every piece stands.
  const MenuCanvas menu = BuildMenuCanvas(ctx);
  const ProfileCanvas profile = BuildProfileCanvas(ctx);
  const SettingsCanvas settingsCanvas = BuildSettingsCanvas(ctx);
  const GameCanvas game = BuildGameCanvas(ctx);
  GameObject& tutorial = BuildTutorialCanvas(ctx);
  const LeaderboardCanvas leaderboard = BuildLeaderboardCanvas(ctx);
  const Prompts prompts = BuildPrompts(ctx);

  // The result structs hold references, so these addresses are those of the scene's components,
  // not of the local structs, and stay good after this function returns.
  hub.userProfile = &profile.profile;
  hub.RateUsPanel = &prompts.rateUs;
  hub.VersionCanvas = &prompts.versionCanvas;
  hub.gameplay = &game.gameplay;
  // The same prompt also serves as the panel manager's QuitPanel below, so a change to it affects
  // both uses.
  settingsCanvas.settings.WarningPanel = &prompts.prompt;
  settingsCanvas.settings.LeaderboardSlider = &leaderboard.slide;
  profile.profile.MenuProfilePic = &menu.profilePic;
  profile.profile.MenuButtonProfilePic = &menu.buttonProfilePic;
  hubObject.AddComponent<Permissions>();
  menu.modeSettings.gameplayManager = &game.gameplay;
  hub.endPanel = &game.endPanel;
  hub.fireWorks = &BuildFireworks(world);
  BuildFocusFrame(world);
  // Six panels are registered by type; the prompts and the version canvas are reached through
  // their own pointers instead.
  panels._panels[PanelTypes::Menu] = &menu.canvas;
  panels._panels[PanelTypes::Profile] = &profile.canvas;
  panels._panels[PanelTypes::Settings] = &settingsCanvas.canvas;
  panels._panels[PanelTypes::Game] = &game.canvas;
  panels._panels[PanelTypes::Tutorial] = &tutorial;
  panels._panels[PanelTypes::Leaderboard] = &leaderboard.canvas;
  panels.QuitPanel = &prompts.prompt;
  panels.ExitPanel = &game.pauseMenu;
  panels.camMove = &menu.cameraMove;
}

}  // namespace scenes
