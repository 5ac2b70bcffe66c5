// The shell's sprites. A sprite name is a path below assets/ without the extension: the SDL
// backend draws "ui/button_green" from assets/ui/button_green.svg, rasterised at the size it
// is drawn. Every sprite is white-on-transparent where it should take an element's colour and
// carries its own colours where it should not (the background, the clouds, the logo tiles).
#pragma once

#include <string_view>

namespace plimsy::sprites {

inline constexpr std::string_view Background = "ui/background";  // 1293 x 2048 sky and hills
// The same sky and hills without the sun, carried on beside the design in a window of another shape.
inline constexpr std::string_view BackgroundBeside = "ui/background_beside";
inline constexpr std::string_view Cloud = "ui/cloud";
inline constexpr std::string_view LetterTile = "ui/tile";           // a letter tile, 9-slice
inline constexpr std::string_view ButtonGreen = "ui/button_green";  // primary pill, 9-slice
inline constexpr std::string_view ButtonBlue = "ui/button_blue";    // secondary pill, 9-slice
inline constexpr std::string_view ButtonRound = "ui/button_round";  // round icon button
inline constexpr std::string_view Panel = "ui/panel";               // popup panel, 9-slice, white
inline constexpr std::string_view ProgressTrack = "ui/progress_track";
inline constexpr std::string_view ProgressFill = "ui/progress_fill";
inline constexpr std::string_view IconBack = "ui/icon_back";
inline constexpr std::string_view LogoMark = "ui/logo_mark";      // the traced-word emblem
inline constexpr std::string_view BoardFrame = "ui/board_frame";  // the empty board, 9-slice

}  // namespace plimsy::sprites
