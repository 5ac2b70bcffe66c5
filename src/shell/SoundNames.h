// The sound clips the shell plays, by name. The desktop backend synthesises each one from its
// name, so a clip added here needs a recipe there; the description says what it should sound
// like. Clip lengths are the backend's; the headless backend counts every clip as 1 s.
#pragma once

#include <array>
#include <string_view>

namespace plimsy::sounds {

inline constexpr std::string_view Click = "click";                             // a short, soft wooden tap
inline constexpr std::string_view PopupOpen = "popup_open";                    // a light rising swish
inline constexpr std::string_view PopupClose = "popup_close";                  // the same swish, falling
inline constexpr std::string_view PlayStart = "play_start";                    // a bright two-note "let's go"
inline constexpr std::string_view Firework = "firework";                       // a soft pop with a crackle tail
inline constexpr std::string_view CoinIncrease = "coin_increase";              // a small metallic ding
inline constexpr std::string_view BrillianceIncrease = "brilliance_increase";  // a rising sparkle chime

inline constexpr std::array<std::string_view, 7> kAll = {Click,    PopupOpen,    PopupClose,        PlayStart,
                                                         Firework, CoinIncrease, BrillianceIncrease};

}  // namespace plimsy::sounds
