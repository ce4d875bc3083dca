/*
 * Checks the advert endpoints over HTTP against each kind of store: what a loaded unit contains,
 * how its creatives rotate, and which errors a bad request gets. The tests rely on the default
 * units of the test configuration, and every request goes out without a token.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "support/TestServer.h"

namespace tintrix::server::testing {
namespace {

class AdsApi : public ApiTest {};

TEST_P(AdsApi, TheDefaultUnitsServeHouseAdvertsOfTheirFormat) {
  for (const auto& [unit, format] :
       {std::pair{"house-interstitial-1", "interstitial"},
        std::pair{"house-rewarded-1", "rewarded"}, std::pair{"house-banner-1", "banner"}}) {
    const HttpResult loaded = Http().Get(std::string("/v1/ads/units/") + unit);
    ASSERT_EQ(loaded.status, 200) << unit;
    const auto body = loaded.Json();
    EXPECT_EQ(body["unitId"], unit);
    EXPECT_EQ(body["format"], format);
    EXPECT_FALSE(body["responseInfo"].get<std::string>().empty());
    const auto& creative = body["creative"];
    EXPECT_FALSE(creative["title"].get<std::string>().empty()) << unit;
    EXPECT_GT(creative["durationSeconds"].get<double>(), 0) << unit;
    EXPECT_EQ(creative["backgroundColor"].get<std::string>().size(), 7u);
    // A reward object must be there for the rewarded format and absent for the other two.
    EXPECT_EQ(creative["reward"].is_object(), std::string(format) == "rewarded") << unit;
  }
  EXPECT_EQ(Http().Get("/v1/ads/units").Json()["units"].size(), 3u);
}

TEST_P(AdsApi, LoadsTakeTheUnitsCreativesInTurn) {
  std::set<std::string> seen;
  // Four loads go round the unit's two creatives twice, so a set of two shows that both were
  // served and nothing else was.
  for (int i = 0; i < 4; ++i) {
    seen.insert(Http().Get("/v1/ads/units/house-interstitial-1").Json()["creative"]["id"]);
  }
  EXPECT_EQ(seen.size(), 2u);
}

TEST_P(AdsApi, UnknownUnitsAndWrongFormatsFailTheLoad) {
  const HttpResult unknown = Http().Get("/v1/ads/units/ca-app-pub-000/123");
  EXPECT_EQ(unknown.status, 404);
  const HttpResult missing = Http().Get("/v1/ads/units/no-such-unit");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.Error(), "AD_UNIT_NOT_FOUND");
  // The format parameter is optional, but when given it has to match the unit: a known unit of
  // another format gives 400, not the 404 of an unknown one.
  const HttpResult mismatch = Http().Get("/v1/ads/units/house-banner-1?format=rewarded");
  EXPECT_EQ(mismatch.status, 400);
  EXPECT_EQ(mismatch.Error(), "AD_FORMAT_MISMATCH");
  EXPECT_EQ(Http().Get("/v1/ads/units/house-rewarded-1?format=rewarded").status, 200);
}

TINTRIX_INSTANTIATE_FOR_STORES(AdsApi);

}  // namespace
}  // namespace tintrix::server::testing
