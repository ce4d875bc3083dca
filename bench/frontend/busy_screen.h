#pragma once

namespace engine {
class World;
}

namespace bench {

// A screen as busy as the game gets: the play canvas with its header, score and timer, the
// colour word, eight cells of which some are flipping, life markers, a floating score, a
// firework burst and the end panel fading in over it all. `Animate` moves it on by one frame.
void BuildBusyScreen(engine::World& world);
void AnimateBusyScreen(engine::World& world, int frame);

}  // namespace bench
