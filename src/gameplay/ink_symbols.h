#pragma once

#include <vector>

#include "engine/component.h"

namespace engine {
class Image;
class Text;
struct Sprite;
}  // namespace engine

namespace tintrix {

class GameplayManager;

// With the Symbols setting on, each palette colour carries its symbol: on every shown cell, and
// small beside the ink word in the word's ink. The word itself stays as it is.
class InkSymbols : public engine::Component {
  ENGINE_COMPONENT(InkSymbols, engine::Component)
 public:
  GameplayManager* gameplay = nullptr;
  engine::Text* word = nullptr;                // the colour word
  engine::Image* wordSymbol = nullptr;         // a child of the word's object
  std::vector<const engine::Sprite*> symbols;  // by colour id - 1
  float gap = 28;                              // canvas units between the symbol and the word

  void Inspect(nlohmann::ordered_json& out) const override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void Update(float dt) override;

 private:
  const engine::Sprite* SymbolOf(int colorId) const;
  std::vector<engine::Image*> cellSymbols_;  // one per cell of the pool, in pool order
  bool on_ = false;
};

}  // namespace tintrix
