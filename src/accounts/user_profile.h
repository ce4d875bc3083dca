/*
 * Declares two components: one holds the widgets of the player's profile, with its picture, name
 * and scores, and the other fills a single row of a statistics list. Both refer to their widgets
 * through raw pointers that start out null, and both override RequiredReferences to report what
 * they depend on. The chosen picture is private state that outside code can read but not set
 * directly.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "gameplay/types.h"
#include "shell/types.h"

namespace engine {
// Forward declarations are enough because this header only holds pointers to these types; a source
// file that uses their members has to include the full definitions.
class GameObject;
class Image;
class InputField;
class RawImage;
struct Sprite;
class Text;
}  // namespace engine

namespace tintrix {

class PanelPopUp;

// The profile canvas and the one entry point through which new personal records are stored.
class UserProfile : public engine::Component {
  ENGINE_COMPONENT(UserProfile, engine::Component)
 public:
  engine::GameObject* profilePicPanel = nullptr;
  engine::InputField* UserName = nullptr;
  engine::RawImage* MenuProfilePic = nullptr;
  engine::RawImage* MenuButtonProfilePic = nullptr;
  // The vector holds pointers to sprites and does not own them.
  std::vector<const engine::Sprite*> profilePics;  // 14 avatars, indices 0..13
  engine::RawImage* MainProfilePic = nullptr;
  engine::RawImage* SelectionPP = nullptr;
  PanelPopUp* ProfilePanelPopup = nullptr;
  PanelPopUp* AvatarSelectionPopup = nullptr;
  // The unit matters for characters outside the basic plane: an emoji takes two units, so five of
  // them fill the limit, while each takes four bytes in a UTF-8 std::string.
  int userNameMaxLength = 10;  // UTF-16 code units
  engine::Text* survivalScore = nullptr;
  engine::Text* BestStreak = nullptr;
  engine::Text* speedScore = nullptr;
  engine::Text* signInLine = nullptr;  // how the player is signed in

  void UpdateUserStats(int statsValue, UserStatsKey key);
  void UpdateFields();
  void UpdateSignInLine();
  void UpdateStatsUI();
  // Three plain ints in a row, so the compiler cannot catch swapped arguments; the order is
  // survive, speed, best.
  void OnStatsUpdated(int survive, int speed, int best);
  void StatusProfilePicPanel(bool value);
  void ChangeProfilePicture(bool right);
  void SetProfilePicture();
  void UpdateProfile();
  void SaveProfileChanges(int ppIndex, const std::string& userN);
  void ResetLeaderboardEntry();
  void ReadUserProfileData();
  void OnDisableProfilePanel();
  void OnDisableAvatarSelectionPanel();
  void ListenCurrentPanel(PanelTypes panel);
  void OnAvatarPanelDisabled(bool obj);
  void OnPanelDisabled(bool obj);
  int profilePicIndex() const { return profilePicIndex_; }

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  const engine::Sprite* Avatar(int index) const;
  void StopListening();

  // Zero stands for the first avatar, which is the choice until another is assigned.
  int profilePicIndex_ = 0;
  engine::ListenerId panelListener_ = 0;
};

// One row of the end-of-game statistics list.
class Stats : public engine::Component {
  ENGINE_COMPONENT(Stats, engine::Component)
 public:
  engine::Text* Stats_Type = nullptr;
  engine::Text* Stats_Value = nullptr;
  engine::Image* Stats_Icon = nullptr;

  void UpdateStatsData(const std::string& type, const std::string& value,
                       const engine::Sprite* icon);
  void Inspect(nlohmann::ordered_json& out) const override;

  void RequiredReferences(engine::ReferenceCheck& refs) const override;
};

}  // namespace tintrix
