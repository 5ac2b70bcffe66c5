#include "shell/UiPalette.h"

#include "platform/ColorText.h"

namespace plimsy {
Color HexColor(std::string_view text) { return ParseHexColor(text).value_or(colors::White); }

}  // namespace plimsy
