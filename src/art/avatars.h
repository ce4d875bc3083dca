#pragma once

#include <string>
#include <vector>

namespace art {

// The fourteen profile pictures (256 × 256), one friendly creature each, by avatar index.
std::vector<std::string> AvatarSvgs();

inline constexpr float kAvatarSize = 256;

}  // namespace art
