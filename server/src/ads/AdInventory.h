#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tintrix/server/Config.h"

namespace tintrix::server {

// House adverts by unit id; each load hands out the unit's next creative in turn.
class AdInventory {
 public:
  using Json = nlohmann::ordered_json;

  explicit AdInventory(std::vector<AdUnit> units);

  Json Units() const;
  // ApiError 404 AD_UNIT_NOT_FOUND for an unknown unit; 400 AD_FORMAT_MISMATCH when `format`
  // is given and differs from the unit's.
  Json Load(const std::string& unitId, const std::string& format);

  static std::string FormatName(AdFormat format);

 private:
  struct Unit {
    AdUnit config;
    std::unique_ptr<std::atomic<std::size_t>> next;
  };
  std::map<std::string, Unit> units_;
  std::vector<std::string> order_;
};

}  // namespace tintrix::server
