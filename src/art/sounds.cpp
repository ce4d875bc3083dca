#include "art/sounds.h"

#include "art/music.h"
#include "art/names.h"
#include "art/sound_effects.h"
#include "art/track.h"
#include "engine/assets.h"

namespace art {

void RegisterSounds(engine::Assets& assets) {
  using namespace sound;
  for (const SoundRecipe& r : SoundEffects()) {
    assets.AddClip({r.name, r.seconds, Track::kRate, 1, r.make, {}});
  }
  // The music plays as streams; the whole loops are there for a device they cannot serve.
  assets.AddClip({kMenuMusic, kMenuLoopSeconds, Track::kRate, 2, MenuLoop, MenuStream});
  assets.AddClip({kGameMusic, kGameLoopSeconds, Track::kRate, 2, GameLoop, GameStream});
}

}  // namespace art
