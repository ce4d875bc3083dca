#pragma once

namespace engine {
class World;
}

namespace scenes {

// The objects that survive scene loads, made by the first scene that needs them: the audio
// manager with its clips and the notice popup. Each builder does nothing when its object exists.
void EnsureAudioManager(engine::World& world);
void EnsureNoticePanel(engine::World& world);

}  // namespace scenes
