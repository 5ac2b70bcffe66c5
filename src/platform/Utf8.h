// The one UTF-8 decoder. Strict: overlong forms, surrogates and anything above U+10FFFF are as
// bad as a broken sequence, so one letter has exactly one spelling. A bad byte decodes as one
// error and is stepped over alone, so broken text keeps its length (a drawn string shows one
// replacement glyph per bad byte) and decoding always moves on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <unicode/utf8.h>

namespace plimsy::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The code point at text[i] (i < text.size()), moving i past it; -1 for a bad byte, moving i
// past that byte only. Inline: the prefix tree and the board search decode on the fly.
inline int32_t Decode(std::string_view text, size_t& i) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data() + i);
    if (bytes[0] < 0x80) {
        ++i;
        return bytes[0];
    }
    const auto length = static_cast<int32_t>(text.size() - i < 4 ? text.size() - i : 4);
    int32_t offset = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, offset, length, c);
    i += c < 0 ? 1 : static_cast<size_t>(offset);
    return c;
}

// As Decode, with U+FFFD for a bad byte.
inline char32_t Next(std::string_view text, size_t& i) {
    const int32_t c = Decode(text, i);
    return c < 0 ? kReplacement : static_cast<char32_t>(c);
}

// Length of the well-formed sequence at text[i], or 0 when it is not one.
size_t SequenceLength(std::string_view text, size_t i);

bool IsValid(std::string_view text);

}  // namespace plimsy::utf8
