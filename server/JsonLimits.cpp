#include "server/JsonLimits.h"

#include <nlohmann/json.hpp>

namespace plimsy::cloud {

size_t JsonLimits::NestingDepth(std::string_view text, size_t stopAfter) {
    size_t depth = 0;
    size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > stopAfter) return deepest;
                }
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return deepest;
}

bool JsonLimits::Parse(std::string_view text, size_t maxDepth, nlohmann::json& out) {
    if (NestingDepth(text, maxDepth) > maxDepth) return false;
    out = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    return !out.is_discarded();
}

}  // namespace plimsy::cloud
