// The shell's colours. Colours that follow dark mode are looked up in the colour tables
// (data/ui/dark_mode_colors.json) by exact value, so an element's colour comes from here and
// the table lists the same texts.
#pragma once

#include <string_view>

#include "platform/Color.h"

namespace plimsy {

// "#RRGGBB" or "#RRGGBBAA"; white for anything else.
Color HexColor(std::string_view text);

namespace palette {
inline const Color Ink = HexColor("#2C3570");       // headings and body text
inline const Color InkMuted = HexColor("#5B6493");  // secondary text
inline const Color OnButton = HexColor("#FFFFFF");
inline const Color PanelCream = HexColor("#FFFDF8");
inline const Color Sky = HexColor("#8ED8F8");  // the camera behind everything
inline const Color TileInk = HexColor("#3949AB");
inline const Color Amber = HexColor("#FFB300");
inline const Color TrackBlue = HexColor("#D6E4FF");
inline const Color FillGreen = HexColor("#4CC76B");
inline const Color LinkBlue = HexColor("#1E88E5");
inline const Color Shade = HexColor("#141A3A");
}  // namespace palette

}  // namespace plimsy
