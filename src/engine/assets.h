#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace engine {

// A picture the renderer can draw: an SVG document (rasterised by the front end at the size it
// is drawn) and its natural size in canvas units.
struct Sprite {
  std::string name;
  Vec2 size{100, 100};
  std::string svg;
};

// A clip's frames made piece by piece as they are played, so that a long loop is never held
// whole. It runs on endlessly, period after period, and neither allocates nor blocks in Render
// or Rewind (the audio thread calls them).
class SampleStream {
 public:
  virtual ~SampleStream() = default;
  // Back to the clip's first frame.
  virtual void Rewind() = 0;
  // The next frames, interleaved: `out.size()` is a whole number of frames.
  virtual void Render(std::span<float> out) = 0;
};

// A sound: its length is known up front; the samples are made on demand by `synthesize` (mono or
// stereo float frames at `sampleRate`), which the front end's mixer calls on a worker. A long
// loop also has `stream`, which makes the same frames as a stream (on a worker too).
struct AudioClip {
  std::string name;
  float length = 0;  // seconds
  int sampleRate = 44100;
  int channels = 1;
  std::function<std::vector<float>()> synthesize;
  std::function<std::unique_ptr<SampleStream>()> stream;
};

// Shared drawing parameters of a font (effects animate them, e.g. a light angle).
struct Material {
  std::string name;
  std::vector<std::pair<std::string, float>> floats;
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property, float defaultValue = 0) const;
};

// Named sprites and clips, made by the game's art module and shared by reference.
class Assets {
 public:
  const Sprite* AddSprite(Sprite sprite);
  const Sprite* sprite(const std::string& name) const;
  const AudioClip* AddClip(AudioClip clip);
  const AudioClip* clip(const std::string& name) const;
  // The material of that name, made on first use.
  Material* material(const std::string& name);
  const std::map<std::string, std::unique_ptr<Sprite>>& sprites() const { return sprites_; }
  const std::map<std::string, std::unique_ptr<AudioClip>>& clips() const { return clips_; }

 private:
  std::map<std::string, std::unique_ptr<Sprite>> sprites_;
  std::map<std::string, std::unique_ptr<AudioClip>> clips_;
  std::map<std::string, std::unique_ptr<Material>> materials_;
};

}  // namespace engine
