#pragma once

namespace engine {
class World;
}

namespace scenes {

// The objects that survive scene loads, made by the first scene that needs them: the audio
// manager with its clips, the notice popup, the cloud services and the login panels. Each builder
// does nothing when its object exists.
void EnsureAudioManager(engine::World& world);
void EnsureNoticePanel(engine::World& world);
// The cloud gateway (player node, push messages) and the remote configuration's fetch.
void EnsureCloudServices(engine::World& world);
// The login component on the account canvas with its two panels, opened from the settings.
void EnsureLoginPanels(engine::World& world);

}  // namespace scenes
