// The daily challenge's pictures (assets/daily/*.svg). Month pictures and banners are named by
// the month data (daily/month_jan, daily/banner_jan, ...).
#pragma once

#include <string>
#include <string_view>

namespace plimsy::sprites::daily {

inline constexpr std::string_view Star = "daily/star";           // lit, its own colours
inline constexpr std::string_view StarGray = "daily/star_gray";  // not yet earned
inline constexpr std::string_view Ring = "daily/ring";           // the selected day, white, tinted
inline constexpr std::string_view Cell = "daily/cell";           // a day's rounded square, white, tinted
inline constexpr std::string_view Check = "daily/check";         // white, tinted
inline constexpr std::string_view Calendar = "daily/calendar";   // the tile's icon
inline constexpr std::string_view NewRibbon = "daily/new_ribbon";

}  // namespace plimsy::sprites::daily
