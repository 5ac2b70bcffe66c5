// Stored words and tile letters are lower case (matching compares them as stored); what the
// player sees of them is capitals. Everything that puts a word or a letter of the board on the
// screen (tiles, the tracing banner, the bonus word bag, hinted and summary tiles) goes through
// here, so they all agree on how a letter looks.
#pragma once

#include <string>
#include <string_view>

namespace plimsy {

class Runtime;

// The capitals of the language of play, one letter per tile, with the sharp s as a capital
// only where the runtime's fonts can draw one.
std::string ShownCapitals(Runtime& runtime, std::string_view text);

}  // namespace plimsy
