// The sprites of the shop, the item visuals and the ad screens (assets/shop/*.svg).
#pragma once

#include <string_view>

namespace plimsy::sprites::shop {

inline constexpr std::string_view Gem = "shop/gem";
inline constexpr std::string_view Chest = "shop/chest";
inline constexpr std::string_view ChestOpen = "shop/chest_open";
inline constexpr std::string_view NoAds = "shop/no_ads";
inline constexpr std::string_view Hint = "shop/hint";
inline constexpr std::string_view Badge = "shop/badge";
inline constexpr std::string_view SaleBadge = "shop/sale_badge";  // white star, tinted
inline constexpr std::string_view Sparkle = "shop/sparkle";       // white, tinted
inline constexpr std::string_view Glow = "shop/glow";             // white radial glow
inline constexpr std::string_view Rays = "shop/rays";             // white light rays
inline constexpr std::string_view Plus = "shop/plus";
inline constexpr std::string_view PlayVideo = "shop/play_video";
inline constexpr std::string_view Close = "shop/close";

}  // namespace plimsy::sprites::shop
