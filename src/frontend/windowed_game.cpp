#include "frontend/windowed_game.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"

namespace frontend {

namespace {
// Hints that must be set before SDL starts its video subsystem.
Uint32 PrepareVideo() {
  // Android's back key arrives as a key press instead of closing the activity.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // The mouse is not also a finger; fingers are handled as fingers.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  return SDL_INIT_VIDEO | SDL_INIT_EVENTS;
}
}  // namespace

WindowedGame::WindowedGame(engine::Engine& engine, std::shared_ptr<FontSet> fonts)
    : engine_(engine), video_(PrepareVideo()), input_(engine.input()) {
  if (!video_.ok()) return;
  window_ = std::make_unique<Window>("Tintrix Effect", engine.screen().width,
                                     engine.screen().height, std::move(fonts));
  if (!window_->ok()) return;
  // Text input runs only while a text field has the focus (it raises on-screen keyboards).
  SDL_StopTextInput();
  mixer_ = std::make_unique<Mixer>(engine);
  haptics_ = std::make_unique<HapticDevice>();
  engine::Platform& platform = engine.platform();
  platform.openUrlHook = [](const std::string& url) { SDL_OpenURL(url.c_str()); };
  platform.setClipboardHook = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
  platform.getClipboardHook = [] {
    char* text = SDL_GetClipboardText();
    std::string out = text != nullptr ? text : "";
    SDL_free(text);
    return out;
  };
  engine.log().Write(engine::LogLevel::Info, std::string("Window open (renderer ") +
                                                 window_->rendererName() + ", audio " +
                                                 (mixer_->ok() ? mixer_->driver() : "none") + ")");
}

WindowedGame::~WindowedGame() {
  engine::Platform& platform = engine_.platform();
  platform.openUrlHook = nullptr;
  platform.setClipboardHook = nullptr;
  platform.getClipboardHook = nullptr;
}

std::string WindowedGame::error() const {
  if (!video_.ok()) return std::string("no video device: ") + SDL_GetError();
  return window_ ? window_->error() : "no window";
}

void WindowedGame::HandleWindowEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      // A phone may end a game in the background without telling it: keep the records safe.
      engine_.prefs().SaveNow();
      engine_.platform().SetFocused(false);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      engine_.platform().SetFocused(true);
      break;
    case SDL_WINDOWEVENT:
      // A player who leaves the window is away from the game.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        engine_.platform().SetFocused(false);
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                 event.window.event == SDL_WINDOWEVENT_RESTORED) {
        engine_.platform().SetFocused(true);
      }
      // What the window showed may be gone: the next frame is drawn even if nothing changed.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        window_->RequestRedraw();
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      haptics_->Refresh();
      break;
    default:
      break;
  }
}

void WindowedGame::FollowTextFocus() {
  const engine::InputField* focused = engine_.eventSystem().focusedField();
  if (focused == textFocus_) return;
  textFocus_ = focused;
  if (focused == nullptr) {
    SDL_StopTextInput();
    return;
  }
  // Input methods place their candidate window next to the field.
  const engine::Rect r =
      engine_.screen().CanvasRectToScreen(focused->gameObject().transform().worldRect());
  const engine::Vec2 a = mapping_.ScreenToWindow({r.x, r.y});
  const engine::Vec2 b = mapping_.ScreenToWindow({r.x + r.w, r.y + r.h});
  SDL_Rect rect{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x),
                static_cast<int>(b.y - a.y)};
  SDL_SetTextInputRect(&rect);
  SDL_StartTextInput();
}

bool WindowedGame::Frame(double dt) {
  mapping_ = window_->Mapping(engine_.screen().width, engine_.screen().height);
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (!input_.Translate(event, mapping_)) HandleWindowEvent(event);
  }
  if (closed_) return false;
  engine_.Step(dt);
  FollowTextFocus();
  mixer_->Update();
  window_->Present(engine_);
  return true;
}

void WindowedGame::Run(const std::function<bool()>& stop) {
  if (!ok()) return;
  limiter_.NextDelta();
  while (!engine_.quitRequested() && !(stop && stop())) {
    if (!Frame(limiter_.NextDelta())) break;
    if (window_->presentedLastFrame()) {
      limiter_.Wait(engine_.time().targetFrameRate);
    } else {
      // A still screen: nothing new to show until input arrives or the next frame is due.
      limiter_.WaitWith(engine_.time().targetFrameRate,
                        [](int ms) { return SDL_WaitEventTimeout(nullptr, ms) == 1; });
    }
  }
}

}  // namespace frontend
