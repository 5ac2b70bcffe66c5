// Colours written as text in data files and markup: "#RRGGBB" or "#RRGGBBAA", hex digits in
// either case; alpha is opaque when left out.
#pragma once

#include <optional>
#include <string_view>

#include "platform/Color.h"

namespace plimsy {

std::optional<Color> ParseHexColor(std::string_view text);

}  // namespace plimsy
