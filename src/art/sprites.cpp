/*
 * Collects the SVG text of the game's artwork and registers it under its name and drawing size.
 * Icon groups arrive as name and SVG pairs, avatars as a bare list that is named by position, and
 * the single pieces one by one.
 */
#include "art/sprites.h"

#include "art/avatars.h"
#include "art/badges.h"
#include "art/decorations.h"
#include "art/icons.h"
#include "art/names.h"
#include "engine/assets.h"

namespace art {

namespace {
void Add(engine::Assets& assets, std::string name, engine::Vec2 size, std::string svg) {
  assets.AddSprite({std::move(name), size, std::move(svg)});
}
}  // namespace

void RegisterSprites(engine::Assets& assets) {
  // The returned list lives until the loop ends, and its SVG strings are moved out because nothing
  // reads them again.
  for (auto& [name, svg] : UiIcons())
    Add(assets, name, {kIconSize, kIconSize}, std::move(svg));
  for (auto& [name, svg] : SwitchIcons())
    Add(assets, name, {kIconSize, kIconSize}, std::move(svg));
  for (auto& [name, svg] : SymbolIcons())
    Add(assets, name, {kIconSize, kIconSize}, std::move(svg));
  for (auto& [name, svg] : StatIcons())
    Add(assets, name, {kBadgeSize, kBadgeSize}, std::move(svg));
  for (auto& [name, svg] : LifeMarkers())
    Add(assets, name, {kBadgeSize, kBadgeSize}, std::move(svg));
  for (auto& [name, svg] : Medals())
    Add(assets, name, {kMedalSize, kMedalSize}, std::move(svg));
  std::vector<std::string> avatars = AvatarSvgs();
  // The position picks the name, so the list must hold no more than the 14 entries of `kAvatars`;
  // the index is not checked.
  for (std::size_t i = 0; i < avatars.size(); ++i)
    Add(assets, kAvatars[i], {kAvatarSize, kAvatarSize}, std::move(avatars[i]));
  Add(assets, kCellFace, {kCellFaceSize, kCellFaceSize}, CellFaceSvg());
  Add(assets, kTitleBanner, {kBannerWidth, kBannerHeight}, TitleBannerSvg());
  Add(assets, kMenuPattern, {kMenuPatternPeriod, kMenuPatternPeriod}, MenuPatternSvg());
}

}  // namespace art
