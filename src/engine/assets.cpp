/*
 * Stores sprites, clips and materials by name and hands out raw pointers to objects the maps own.
 * An unknown sprite or clip name gives null, while an unknown material is created.
 */
#include "engine/assets.h"

namespace engine {

void Material::SetFloat(std::string_view property, float value) {
  for (auto& [name, v] : floats) {
    if (name == property) {
      v = value;
      return;
    }
  }
  floats.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property, float defaultValue) const {
  for (const auto& [name, v] : floats) {
    if (name == property) return v;
  }
  return defaultValue;
}

Material* Assets::material(const std::string& name) {
  auto& slot = materials_[name];
  if (!slot) {
    slot = std::make_unique<Material>();
    slot->name = name;
  }
  return slot.get();
}

const Sprite* Assets::AddSprite(Sprite sprite) {
  auto& slot = sprites_[sprite.name];
  // The map key was copied from the name before this move empties the argument. Adding a name
  // again destroys the earlier sprite, so pointers to that one become invalid.
  slot = std::make_unique<Sprite>(std::move(sprite));
  return slot.get();
}

const Sprite* Assets::sprite(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second.get();
}

const AudioClip* Assets::AddClip(AudioClip clip) {
  auto& slot = clips_[clip.name];
  // Replaces an earlier clip of the same name, as AddSprite does.
  slot = std::make_unique<AudioClip>(std::move(clip));
  return slot.get();
}

const AudioClip* Assets::clip(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second.get();
}

}  // namespace engine
