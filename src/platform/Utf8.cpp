#include "platform/Utf8.h"

namespace plimsy::utf8 {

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
