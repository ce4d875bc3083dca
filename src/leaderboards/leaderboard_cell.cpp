/*
 * Fills one row of a board, either with an entry or with the load-more button, by switching the
 * Entry and LoadMore objects on and off. UpdateLeaderboardCell takes a service entry and
 * UpdateDefaultEntry the local name and avatar; both pass the name through SetName, which stores
 * it and calls FitName. Update refits the name when the row's width or the translator's version
 * changes. LoadNewEntries asks the manager for another load through GameManager.
 */
#include "leaderboards/leaderboard_cell.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <vector>

#include "accounts/user_profile.h"
#include "data/db_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "engine/tr.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/utf.h"
#include "leaderboards/leaderboard_manager.h"
#include "services/leaderboard_client.h"
#include "shell/game_manager.h"

namespace tintrix {

namespace {
constexpr const char* kYou = " (YOU)";
constexpr float kSmallestNameScale = 0.7f;

// Returns null without a GameManager or when it has no pictures; an index out of range, such as -1
// or 12 among 10 pictures, gives the first one.
const engine::Sprite* ProfilePicture(int index) {
  GameManager* hub = GameManager::Instance;
  if (hub == nullptr) return nullptr;
  const auto& pics = hub->userProfile->profilePics;
  if (index < 0 || index >= static_cast<int>(pics.size())) return pics.empty() ? nullptr : pics[0];
  return pics[static_cast<std::size_t>(index)];
}

// The avatar index an entry carries; anything that is not one shows the first avatar.
int AvatarIndex(const std::string& extra) {
  int index = 0;
  const auto [end, error] = std::from_chars(extra.data(), extra.data() + extra.size(), index);
  // The whole text must parse: "7" gives 7, while "7x" stops early and an empty text reports an
  // error, so both give 0.
  return error == std::errc() && end == extra.data() + extra.size() ? index : 0;
}

void Show(engine::Component* c, bool shown) {
  c->gameObject().SetActive(shown);
}
}  // namespace

void LeaderboardCell::UpdateLeaderboardCell(const services::LeaderboardEntry& entry, int type) {
  // Both switches are set each time, since the row may have been a load-more button before.
  Entry->SetActive(true);
  LoadMore->SetActive(false);
  // A player with no entry yet: the local record stands in, without a rank.
  if (entry.Rank < 1 && entry.IsMine()) return LoadMineDefaultEntry(type);
  if (entry.Rank >= 1) {
    Rank->SetComposedText([rank = entry.Rank] { return services::OrdinalRank(rank); });
  } else {
    Rank->SetText("N/A");
  }
  SetName(entry.Username, entry.IsMine() ? kYou : "");
  ProfilePic->texture = ProfilePicture(AvatarIndex(entry.Extra));
  const auto& icons = GameManager::Instance ? GameManager::Instance->RankIcons
                                            : std::vector<const engine::Sprite*>{};
  // Ranks 1 to 3 show a medal in place of the number if the icon list reaches that far: rank 3
  // needs three icons and uses icons[2]. Without a GameManager the list is empty and the number
  // shows.
  if (entry.Rank >= 1 && entry.Rank <= 3 && static_cast<int>(icons.size()) >= entry.Rank) {
    Show(RankIcon, true);
    RankIcon->sprite = icons[static_cast<std::size_t>(entry.Rank - 1)];
    RankIcon->SetNativeSize();
    Show(Rank, false);
  } else {
    Show(Rank, true);
    Show(RankIcon, false);
  }
  // Type and score are captured by value, so the lambda holds no reference to the caller's entry.
  // Type 0 is the time board, where the score is a duration.
  Score->SetComposedText([type, score = entry.Score] {
    return type != 0 ? engine::TrFormat("Best Score \n{score}", fmt::arg("score", score))
                     : engine::TrFormat("Best Time\n{time}",
                                        fmt::arg("time", GameManager::FormatTime(score, true)));
  });
}

void LeaderboardCell::LoadMineDefaultEntry(int type) {
  UpdateDefaultEntry(type == 1 ? "Best Score\nN/A" : "Best Time\nN/A");
}

void LeaderboardCell::UpdateDefaultEntry(const std::string& scoreText) {
  Show(Rank, true);
  Show(RankIcon, false);
  Score->SetText(scoreText);
  DBManager* db = DBManager::Instance;
  SetName(db ? db->userName : std::string(), kYou);
  Rank->SetText("N/A");
  ProfilePic->texture = ProfilePicture(db ? db->profilePictureIndex : 0);
}

void LeaderboardCell::ShowLoadButton() {
  Entry->SetActive(false);
  LoadMore->SetActive(true);
}

void LeaderboardCell::LoadNewEntries() {
  if (GameManager::Instance != nullptr) {
    GameManager::Instance->leaderboardManager->Load();
  }
}

bool LeaderboardCell::showsLoadMore() const {
  return LoadMore->activeSelf();
}

void LeaderboardCell::SetName(const std::string& name, const std::string& suffix) {
  fullName_ = name;
  suffixSource_ = suffix;
  // Marks the name as not fitted, so Update tries again if the row has no width yet.
  fittedWidth_ = -1;
  FitName();
}

// The row's width is known once the list has laid it out.
void LeaderboardCell::Update(float) {
  if (Name->transform().rect().w != fittedWidth_ ||
      engine::Engine::Current()->translator().version() != fittedLanguage_) {
    FitName();
  }
}

// Long names shrink, down to a point, and are then cut with an ellipsis (the " (YOU)" mark
// stays whole), so a row never spills.
void LeaderboardCell::FitName() {
  if (baseNameSize_ <= 0) baseNameSize_ = Name->fontSize();
  // Measuring starts from the original size; otherwise a name shrunk earlier would stay small in a
  // wider row.
  Name->SetFontSize(baseNameSize_);
  fittedLanguage_ = engine::Engine::Current()->translator().version();
  nameSuffix_ = suffixSource_.empty() ? suffixSource_ : std::string(engine::Tr(suffixSource_));
  Name->SetRawText(fullName_ + nameSuffix_);
  const float width = Name->transform().rect().w;
  if (width <= 0) return;
  fittedWidth_ = width;
  if (Name->preferredSize().x <= width) return;
  // With size 40, width 200 and a preferred width of 250 the size becomes 32; at 400 it would be
  // 20, so the 0.7 floor holds it at 28 and the loop below cuts the text.
  const float scaled = baseNameSize_ * width / Name->preferredSize().x;
  Name->SetFontSize(std::max(scaled, baseNameSize_ * kSmallestNameScale));
  // Cutting by code point rather than by byte keeps multi-byte characters intact; at least one
  // character remains.
  std::vector<char32_t> chars = engine::DecodeUtf8(fullName_);
  while (chars.size() > 1 && Name->preferredSize().x > width) {
    chars.pop_back();
    std::string cut;
    for (char32_t c : chars)
      engine::AppendUtf8(cut, c);
    Name->SetRawText(cut + "\u2026" + nameSuffix_);
  }
}

void LeaderboardCell::Inspect(nlohmann::ordered_json& out) const {
  const bool entry = !showsLoadMore();
  out["shown"] = gameObject().activeSelf();
  out["look"] = entry ? "entry" : "loadMore";
  out["rank"] = entry && Rank && Rank->gameObject().activeSelf() ? Rank->text() : "";
  out["rankIcon"] = entry && RankIcon && RankIcon->gameObject().activeSelf() && RankIcon->sprite
                        ? RankIcon->sprite->name
                        : "";
  out["name"] = Name ? Name->text() : "";
  out["score"] = Score ? Score->text() : "";
  out["avatar"] = ProfilePic && ProfilePic->texture ? ProfilePic->texture->name : "";
}

void LeaderboardCell::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("LoadMineDefaultEntry", this, &LeaderboardCell::LoadMineDefaultEntry);
  ops.Add("UpdateDefaultEntry", this, &LeaderboardCell::UpdateDefaultEntry);
  ops.Add("ShowLoadButton", this, &LeaderboardCell::ShowLoadButton);
  ops.Add("LoadNewEntries", this, &LeaderboardCell::LoadNewEntries);
}

// Filling a row uses these pointers without null tests, so each has to be assigned.
void LeaderboardCell::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("Rank", Rank);
  refs.Require("Name", Name);
  refs.Require("Score", Score);
  refs.Require("ProfilePic", ProfilePic);
  refs.Require("RankIcon", RankIcon);
  refs.Require("Entry", Entry);
  refs.Require("LoadMore", LoadMore);
}

}  // namespace tintrix
