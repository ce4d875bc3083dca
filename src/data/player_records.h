#pragma once

#include <string>

namespace tintrix {

// The player record as it travels from the start-up loader to the record holder; its JSON form
// (member names in this order) is the hosted database's format.
struct UserData {
  std::string uid;
  std::string UserName;
  int ProfilePicIndex = 0;
};

struct UserStats {
  int BestStreak = 1;
  int SurvivalScore = 0;
  int SpeedScore = 99999;
};

struct Data {
  tintrix::UserData UserData;
  tintrix::UserStats UserStats;
};

// One entry of the record map, as text.
struct UserDataRecord {
  std::string Value;
};

}  // namespace tintrix
