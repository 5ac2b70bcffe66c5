// Text helpers shared by the screens.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plimsy {

struct StringExtensions {
    // The first character upper-cased (a whole letter, not a byte), the rest unchanged. A
    // missing text throws std::invalid_argument naming "input"; an empty one throws with
    // "input cannot be empty".
    static std::string FirstCharToUpper(const std::optional<std::string_view>& input);
};

}  // namespace plimsy
