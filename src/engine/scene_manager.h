#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;

// Scenes by build index, each built by a function. A load takes effect at the end of the frame:
// every object not marked to survive scene loads is destroyed, then the new scene is built.
class SceneManager {
 public:
  using Builder = std::function<void(World&)>;

  void Register(int buildIndex, std::string name, Builder builder);
  bool HasScene(int buildIndex) const;
  void LoadScene(int buildIndex);

  int activeSceneIndex() const { return active_; }
  std::string activeSceneName() const;
  bool loadPending() const { return pending_.has_value(); }
  int loadCount() const { return loads_; }

  // End-of-frame stage: performs a requested load.
  void ApplyPendingLoad(World& world);

 private:
  struct Entry {
    int index;
    std::string name;
    Builder builder;
  };
  const Entry* Find(int buildIndex) const;

  std::vector<Entry> scenes_;
  std::optional<int> pending_;
  int active_ = -1;
  int loads_ = 0;
};

}  // namespace engine
