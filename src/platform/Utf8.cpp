#include "platform/Utf8.h"

#include <algorithm>

#include <unicode/utf8.h>

namespace plimsy::utf8 {

int32_t Decode(std::string_view text, size_t& i) {
    const size_t start = i;
    int32_t offset = 0;
    UChar32 c = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data() + start);
    const auto length = static_cast<int32_t>(std::min<size_t>(text.size() - start, 4));
    U8_NEXT(bytes, offset, length, c);
    i = c < 0 ? start + 1 : start + static_cast<size_t>(offset);
    return c;
}

size_t SequenceLength(std::string_view text, size_t i) {
    const size_t start = i;
    return Decode(text, i) < 0 ? 0 : i - start;
}

bool IsValid(std::string_view text) {
    for (size_t i = 0; i < text.size();)
        if (Decode(text, i) < 0) return false;
    return true;
}

}  // namespace plimsy::utf8
