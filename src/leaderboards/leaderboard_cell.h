#pragma once

#include <string>

#include "engine/component.h"

namespace engine {
class GameObject;
class Image;
class RawImage;
class Text;
}  // namespace engine

namespace services {
struct LeaderboardEntry;
}

namespace tintrix {

// One row of a board: an entry (rank or medal, avatar, name, score) or the load-more button.
class LeaderboardCell : public engine::Component {
  ENGINE_COMPONENT(LeaderboardCell, engine::Component)
 public:
  engine::Text* Rank = nullptr;
  engine::Text* Name = nullptr;
  engine::Text* Score = nullptr;
  engine::RawImage* ProfilePic = nullptr;
  engine::Image* RankIcon = nullptr;
  engine::GameObject* Entry = nullptr;
  engine::GameObject* LoadMore = nullptr;

  void UpdateLeaderboardCell(const services::LeaderboardEntry& entry, int type);
  void LoadMineDefaultEntry(int type);
  void UpdateDefaultEntry(const std::string& scoreText);
  void ShowLoadButton();
  void LoadNewEntries();

  bool showsLoadMore() const;

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void Update(float dt) override;

 private:
  void SetName(const std::string& name, const std::string& suffix);
  void FitName();
  std::string fullName_;
  std::string suffixSource_;  // the mark in English
  std::string nameSuffix_;    // and as shown
  unsigned fittedLanguage_ = 0;
  float baseNameSize_ = 0;
  float fittedWidth_ = -1;
};

}  // namespace tintrix
