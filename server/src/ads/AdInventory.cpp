/*
 * Keeps the configured adverts in a map for lookup and their ids in a vector, because the map
 * sorts by id while listings follow configuration order. Listing walks the vector; loading checks
 * the format, finds the unit and takes the next creative by an atomic counter. After construction
 * only those counters change, so loads take no lock.
 */
#include "ads/AdInventory.h"

#include "core/ApiError.h"

namespace tintrix::server {

AdInventory::AdInventory(std::vector<AdUnit> units) {
  for (auto& unit : units) {
    order_.push_back(unit.id);
    std::string id = unit.id;
    // The counter sits behind a pointer because an atomic cannot be moved, and a Unit is moved
    // into the map.
    units_.emplace(std::move(id),
                   Unit{std::move(unit), std::make_unique<std::atomic<std::size_t>>(0)});
  }
}

std::string AdInventory::FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
  }
  return "interstitial";
}

AdInventory::Json AdInventory::Units() const {
  Json list = Json::array();
  for (const auto& id : order_) {
    Json item;
    item["unitId"] = id;
    item["format"] = FormatName(units_.at(id).config.format);
    list.push_back(std::move(item));
  }
  Json out;
  out["units"] = std::move(list);
  return out;
}

AdInventory::Json AdInventory::Load(const std::string& unitId, const std::string& format) {
  // An empty format means no preference. An unknown word is refused before the lookup, so it gives
  // 400 even when the unit does not exist either.
  if (!format.empty() && format != "interstitial" && format != "rewarded" && format != "banner") {
    throw ApiError::BadRequest("INVALID_QUERY",
                               "format must be \"interstitial\", \"rewarded\" or \"banner\".");
  }
  const auto found = units_.find(unitId);
  if (found == units_.end()) {
    throw ApiError::NotFound("AD_UNIT_NOT_FOUND", "There is no advert unit with that id.");
  }
  const AdUnit& unit = found->second.config;
  if (!format.empty() && format != FormatName(unit.format)) {
    throw ApiError::BadRequest("AD_FORMAT_MISMATCH",
                               "That unit serves " + FormatName(unit.format) + " adverts.");
  }
  // fetch_add returns the value before the increment, so concurrent loads take different turns.
  // With three creatives, turns 0, 1, 2, 3 pick 0, 1, 2, 0. A unit needs at least one creative, as
  // their count is the divisor.
  const std::size_t turn = found->second.next->fetch_add(1);
  const AdCreative& creative = unit.creatives[turn % unit.creatives.size()];
  Json body;
  body["id"] = creative.id;
  body["title"] = creative.title;
  body["text"] = creative.text;
  body["callToAction"] = creative.callToAction;
  body["url"] = creative.url;
  body["backgroundColor"] = creative.backgroundColor;
  body["textColor"] = creative.textColor;
  body["accentColor"] = creative.accentColor;
  body["durationSeconds"] = creative.durationSeconds;
  body["closableAfterSeconds"] = creative.closableAfterSeconds;
  if (unit.format == AdFormat::Rewarded) {
    Json reward;
    reward["type"] = creative.rewardType;
    reward["amount"] = creative.rewardAmount;
    body["reward"] = std::move(reward);
  } else {
    body["reward"] = nullptr;
  }
  Json out;
  out["unitId"] = unit.id;
  out["format"] = FormatName(unit.format);
  out["responseInfo"] = "house:" + unit.id + "/" + creative.id;
  out["creative"] = std::move(body);
  return out;
}

}  // namespace tintrix::server
