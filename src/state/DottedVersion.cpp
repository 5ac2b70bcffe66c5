#include "DottedVersion.h"

#include <charconv>

namespace plimsy {

std::optional<DottedVersion> DottedVersion::Parse(std::string_view text) {
    DottedVersion version;
    size_t start = 0;
    for (;;) {
        if (version.count_ == 4) return std::nullopt;
        const size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (part.empty()) return std::nullopt;
        for (char c : part)
            if (c < '0' || c > '9') return std::nullopt;
        int32_t value = 0;
        auto res = std::from_chars(part.data(), part.data() + part.size(), value);
        if (res.ec != std::errc() || res.ptr != part.data() + part.size()) return std::nullopt;
        version.parts_[static_cast<size_t>(version.count_++)] = value;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (version.count_ < 2) return std::nullopt;
    return version;
}

std::string DottedVersion::ToString() const {
    std::string out;
    for (int i = 0; i < count_; ++i) {
        if (i) out += '.';
        out += std::to_string(parts_[static_cast<size_t>(i)]);
    }
    return out;
}

}  // namespace plimsy
