// Values quoted in error messages. A message is one line that a person reads and a script may
// split on lines, so a value is shown escaped: a newline in a word must not end the message,
// and a hundred-thousand-letter word must not fill the screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plimsy {

// text in double quotes with \\ \" \n \r \t, other control characters and line separators as
// \uXXXX, bytes that are not UTF-8 as \xNN; past maxChars characters it is cut and "..."
// follows the closing quote.
std::string QuoteForMessage(std::string_view text, size_t maxChars = 60);

}  // namespace plimsy
