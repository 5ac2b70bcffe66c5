// The pictures of the level-end screens, by path under assets/.
#pragma once

#include <string_view>

namespace plimsy::sprites::complete {

inline constexpr std::string_view Bulb = "complete/bulb";           // the lit brilliance bulb
inline constexpr std::string_view BulbGray = "complete/bulb_gray";  // the bulb before the goal
inline constexpr std::string_view Bubble = "complete/bubble";       // a tile on its way up, tinted
inline constexpr std::string_view Gift = "complete/gift";
inline constexpr std::string_view Sparkle = "complete/sparkle";  // four-point star, white
inline constexpr std::string_view Pill = "complete/pill";        // counter background, 9-slice
inline constexpr std::string_view Ribbon = "complete/ribbon";    // the title banner

}  // namespace plimsy::sprites::complete
